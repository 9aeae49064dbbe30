#pragma once
// The control instance CDOV of the main window: the control "KXDevice.DOVCtrl", created by
// its registered class name and called only late-bound, by the dispatch ids of its interface
// _DOVCtrl, together with the window's placement of the control's window (Visible, Left,
// Top, Height, ZOrder: the properties a host window adds to every control it holds).
//
// Every member call goes through IDispatch. The control reports no errors of its own work to
// the caller; a call that fails as a call (a member the control does not have, a control that
// was never created) raises com::Error.
#include <QString>
#include <QtGlobal>

#include "com/client.h"
#include "com/control_site.h"

class QWidget;

class CDOV {
  public:
    // The control's window is placed in `container` (the main window).
    explicit CDOV(QWidget* container);
    CDOV(const CDOV&) = delete;
    CDOV& operator=(const CDOV&) = delete;

    // Creates the control by its registered class name and places its window in the
    // container. Raises com::Error, e.g. REGDB_E_CLASSNOTREG when the class is not
    // registered.
    void create();
    bool isCreated() const { return bool(site_.window()); }

    // ---- _DOVCtrl -----------------------------------------------------------------------
    bool isConnected();
    qint16 ChCount();
    qint16 ConnStyle();
    // Sends one command; for a query (the text holds "?") the reply is then ResultStr().
    // The text is passed by reference, as the interface declares it.
    void SendCmd(QString& sVar);
    QString ResultStr();
    bool AutoQuery();
    void setAutoQuery(bool value);
    void ShowControl();
    void ShowConnect();
    // Searches for the load again over the link chosen in the control; the result is the
    // control's bDevAvaliable.
    bool AutoConnect();
    // The file members: fetch the sequence or system-settings image into the temporary
    // folder, send the upload image. Their results are not what callers rely on: the files
    // are.
    bool GetSeqFile();
    bool GetSysFile();
    bool SendSysFile();

    // ---- placement by the window, in twips -------------------------------------------------
    bool Visible() const;
    void setVisible(bool visible);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    // In front of the window's other controls.
    void ZOrder();

    // The control's window (null before create()) and its dispatch interface.
    QWidget* window() const { return site_.window(); }
    com::Dispatch& object() { return site_.control(); }

  private:
    com::ControlSite site_;
};
