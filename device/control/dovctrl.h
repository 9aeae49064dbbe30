#pragma once
// The control DOVCtrl: the load's connection dialog, its settings panel, the engine that
// carries every command and reply, and the transfer engine for the load's files.
// One object is at once the COM class that a host creates by "KXDevice.DOVCtrl" and calls
// by dispatch id, and the owner of the control's window.
//
// The methods are spread over files by concern:
//   dovctrl.cpp            life cycle, start-up, wiring of the form's signals
//   dovctrl_interface.cpp  the dispatch table and the public members
//   exchange.cpp           the command register, the send step, the timers
//   serial_connect.cpp     the serial link: port list, manual connect, search
//   visa_connect.cpp       the VISA searches, the session, ParseIdn, InitAfterConnect
//   panel.cpp              the command table and the panel's handlers
//   readback.cpp           reading the load's settings into the panel
//   channels.cpp           the channel list and the group frame
//   transfers*.cpp         the load's files: sequence, system settings, preset memory
//   screen*.cpp            the load's screen: capture and rendering
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

#include "com/dispatch.h"
#include "com/interfaces.h"
#include "device/control/identifiers.h"
#include "form/dovctrl_form.h"
#include "platform/mscomm.h"
#include "visa/visa.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QMimeData;
class QPoint;
class QWidget;

namespace visacom {
class ResourceManager;
class FormattedIO488;
} // namespace visacom

namespace kxdevice {

// A colour of the raw screen dump's colour table.
struct BGR {
    quint8 rgbBlue = 0;
    quint8 rgbGreen = 0;
    quint8 rgbRed = 0;
};

// A titled rectangle.
struct devButton {
    QString btnTitle;
    qint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The seven parts of the load's identification reply (the declarations module DOVmod),
// shared by the whole library.
struct DOVmod {
    static QString sIdnMaker, sIdnModel, sIdnSerial, sIdnVersion;
    static QString sIdnVerMajor, sIdnVerMinor, sIdnVerBuild;
};

using IDOVCtrl = com::DispInterface<IID_DOVCtrl>;

class DOVCtrl : public QObject, public com::DispatchObject<DOVCtrl, IDOVCtrl, com::IControlWindow> {
  public:
    explicit DOVCtrl(com::ModuleCounter& module);
    ~DOVCtrl() override;

    static const com::DispatchTable<DOVCtrl>& dispatchTable();
    QWidget* GetWindow() override;

    // The form, for the control's own code and for tests that drive it as an operator.
    DOVCtrlForm& form() { return ui; }
    QWidget* window() const { return control_; }

    // ---- public members (dispatch interface _DOVCtrl) ------------------------------------
    bool bDevAvaliable = false;
    QString IDN;
    std::shared_ptr<visacom::FormattedIO488> devDOV;

    bool AutoQuery() const;
    void setAutoQuery(bool value);
    bool isConnected() const;
    qint16 ChCount() const;
    qint16 ConnStyle() const;
    QString ErrMessage();
    void SendCmd(QString& sVar);
    QString ResultStr() const;
    void DisplayCmd(bool bVar);
    QString nextCmd();
    void ShowControl();
    void ShowConnect();
    bool AutoConnect();
    void NotConnect();

    // ---- life cycle ----------------------------------------------------------------------
    void UserControl_Initialize();
    void UserControl_Show();

    // ---- command exchange ----------------------------------------------------------------
    void TXT_Change();
    void cmdSendCmd_Click();
    void SendRS232(const QString& s);
    QString ReadRS232();
    void Timer1_Timer();
    void Timer2_Timer();
    void Text2_KeyDown(int keyCode);
    void Text2_KeyPress(int keyAscii);
    void Text5_KeyPress(int keyAscii);
    void Text6_KeyPress(int keyAscii);
    void Command1_Click();
    QString prevCmd();
    void Label14_Click();

    // ---- serial connection ---------------------------------------------------------------
    void optConnRS232_Click();
    void optVISA_Click();
    void ListComPorts();
    void Combo1_Click();
    void Command2_Click();
    void cmdAuto_Click();
    void FindDeviceRS232();
    QString QueryIdnRS232();
    void ApplyConnectResult();

    // ---- VISA connection -----------------------------------------------------------------
    void cmdConnVISA_Click();
    void cmdAutoConnVISA_Click();
    void ParseIdn();
    void InitAfterConnect();
    void cmdConnect_Click();
    void cmdConnectOK_Click();

    // ---- command table and panel ---------------------------------------------------------
    void InitCmdList();
    void AddCmd(const QString& cmd);
    void optMode_Click(int index);
    void cmdSet_Click(int index);
    void chkLoad_Click();
    void chkOCP_Click();
    void chkOVP_Click();
    void chkVON_Click();
    void chkGoNogo_Click();
    void chkUVP_Click();
    void chkAutoQuery_Click();
    void cmbChannel_Click();
    void cmbCVFreq_Click();
    void cmbVolRange_Click();
    void cmdClearError_Click();

    // ---- panel read-back -----------------------------------------------------------------
    void ReadModeFromDevice();
    void ReadChannelSettings();
    void ReadMeasurements();
    void ReadCCHSettings();
    void ReadCCLSettings();
    void ReadCVSettings();
    void ReadCRHSettings();
    void ReadCRLSettings();
    void ReadCCDHSettings();
    void ReadCCDLSettings();
    void ReadCRDHSettings();
    void ReadCRDLSettings();

    // ---- channel list and groups ---------------------------------------------------------
    void LoadGroupsFromDevice();
    void RefreshChannelList();
    void BuildChannelList();
    bool CanTakeOutOfGroup(QListWidget* list, const QString& item) const;
    bool CanJoinGroup(QListWidget* list, const QString& item) const;
    void cmdParalle_Click();
    void cmdParaOK_Click();
    void cmdParaCancel_Click();

    // ---- colour table of the screen rendering (colour_table.cpp) -------------------------
    void InitColourTable();

    // ---- panel helpers (panel.cpp, readback.cpp) -----------------------------------------
    // The command-table entry that a control addresses through its Tag (Tag - 1).
    QString tagEntry(const QObject* control) const;
    // Puts a command into the register TXT (sent when the text changes and a load is
    // connected), and a query's reply: the text of txtReturn afterwards.
    void putCommand(const QString& cmd);
    QString ask(const QString& query);
    // Shows a setting that came from the load itself (read-back, auto-query replies) in a
    // check box or combo box: the box's handler runs (captions follow) but sends nothing.
    void showFromLoad(QCheckBox* box, int value);
    void showFromLoad(QComboBox* combo, int index);
    void retagGoNogo();
    // Shows the setting frame of mode option `index` (the others hidden), enabled exactly
    // when connected, the protection frame likewise, and the B-value box as the channel's
    // text allows; sends nothing.
    void showModeFrame(int index, const QString& channel);
    void readBoxes(int first, int last, bool everyBox);
    int quietPanel = 0; // > 0 while the code shows the load's own settings

    // While the panel is filled from the load, each query of the read-back passes through the
    // "Command:" box: the box and "Test Command" take no input meanwhile, so that nothing the
    // operator types there is overwritten before it is sent, or sent in a query's place. The
    // box gets its focus back afterwards. Nests.
    class FillingPanel {
      public:
        explicit FillingPanel(DOVCtrl& ctrl);
        ~FillingPanel();
        FillingPanel(const FillingPanel&) = delete;
        FillingPanel& operator=(const FillingPanel&) = delete;

      private:
        DOVCtrl& ctrl_;
    };
    int fillingPanel = 0;            // > 0 while the panel is filled from the load
    bool commandBoxHadFocus = false; // the "Command:" box had the focus when the filling began

    // ---- VISA connection and channel list helpers (visa_connect.cpp, channels.cpp) --------
    // One VISA connect attempt: the automatic search ("?*INSTR") or the typed pattern.
    void ConnectVisa(bool automatic);
    // Adds an entry to a combo box's list without selecting it (the list's text and its
    // selection stay as they were; no click runs).
    static void addListItem(QComboBox* combo, const QString& text);
    // Drag and drop between List1, List2 and List3: a mouse down selects the item under the
    // pointer and starts a drag; the drag's data is the list's selected item (null when the
    // list has none); a drop applies the group rules.
    void List_MouseDown(QListWidget* list, const QPoint& pos);
    QMimeData* List_OLEStartDrag(QListWidget* list);
    bool List_OLEDragDrop(QListWidget* target, const QMimeData* data);

    // ---- file transfers and screen capture (transfers*.cpp, screen*.cpp) ----------------
    // Public members of the interface.
    bool GetSeqFile();
    bool GetSysFile();
    bool SendSysFile();
    bool GetBMPFile();
    bool GetPresetFile(QString& sFile);
    bool SetPresetFile();
    // Engineering buttons and the picture's click.
    void cmdGetSeqFile_Click();
    void cmdGetSystemFile_Click();
    void cmdSendSystemFile_Click();
    void cmdGetPresetFile_Click();
    void cmdSetPresetFile_Click();
    void cmdGetBMPFile_Click();
    void cmdGetCTRLScrn_Click();
    void cmdWork_Click();
    void Picture1_Click();
    // The preset memory to and from a file; False when a run-time error ended the transfer.
    bool ReceivePresetFile(QString& path);
    bool SendPresetFile(QString& path);
    // Screen captures and the rendering of the raw dump.
    bool GetScreenRS232(const QString& fileName);
    bool GetScreenVisa(const QString& fileName, qint16 kind);
    bool GetOutpScreen(const QString& fileName, qint16 kind);
    bool SaveScreenBitmap(const QString& fileName);
    void DecodePixelByte(quint8 value, quint8& row3, quint8& row2, quint8& row1, quint8& row0,
                         int plane);
    void PlotPixel(qint16 x, qint16 y, quint8 index);
    // Block transfers of the two links (throw on a run-time error).
    void FetchBlockFile(const QString& query, const QString& path, int firstWaitMs);
    void ReadBlockRS232(const QString& query, const QString& path, int firstWaitMs);
    void ReadBlockVisa(const QString& query, const QString& path);
    bool isGpibResource() const; // the opened resource's name holds "GPIB"

    // ---- member state --------------------------------------------------------------------
    bool bWaitReply = false;
    qint16 nReadCount = 0;
    QString sRxBuffer;
    qint16 nPollStep = 0;
    QString ConnType;
    bool bFoundRS232 = false;
    std::array<qint16, 17> aComPort{};
    qint16 nComPort = 0;
    std::array<QString, 101> CmdList;
    qint16 CmdCursor = 0;
    qint16 CmdLast = -1;
    qint32 PanelMode = 0;
    ViStatus lVisaStatus = 0;
    ViSession lDefaultRM = 0;
    ViSession lVisaSession = 0;
    ViFindList lFindList = 0;
    std::shared_ptr<visacom::ResourceManager> rmVisaCom;
    std::array<BGR, 256> aColourTable{};
    QListWidget* lstDragSource = nullptr;

    // The serial-port component of the control.
    kx::MSComm MSComm1;

  private:
    // Life cycle (dovctrl.cpp).
    void wireForm();
    void setConnected(bool on);

    // Exchange helpers (exchange.cpp). T is the number in "Cmd Period(ms):", read at each
    // wait; TO the number in "Timeout(ms):".
    static int periodMs(const QString& text); // a timer interval from a box's text
    double T() const;
    double TO() const;
    static void waitMs(double ms); // blocking sleep, rounded half to even, never negative

    // Group frame (channels.cpp): drag and drop between List1, List2 and List3.
    void wireGroupLists();

    QPointer<QWidget> control_;
    DOVCtrlForm ui;
};

} // namespace kxdevice
