#pragma once
// A control placed on a host window: the host's end of IControlWindow. The site puts the
// control's window into a container widget of the host and moves, sizes, shows and raises
// it, in pixels of the container.
//
// The control's window always stays the control's: the site's destructor and detach() take
// it out of the container before releasing the control, and when the container is
// destroyed first the site takes the window out before Qt would delete it with the
// container's children. Keep the site as a plain member of the host window.
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "client.h"
#include "kxcom_export.h"

namespace com {

class KXCOM_EXPORT ControlSite {
  public:
    explicit ControlSite(QWidget* container);
    ~ControlSite();
    ControlSite(const ControlSite&) = delete;
    ControlSite& operator=(const ControlSite&) = delete;

    // Places the object's window into the container (reparented, at 0,0, keeping its size
    // and visibility). Raises com::Error(E_NOINTERFACE) when the object has no window and
    // E_POINTER when it hands out none. A control placed before is detached first.
    void attach(const Ptr<IDispatch>& control);
    // Creates the control by registered class name and places it.
    void create(const QString& progId);
    // Takes the window out of the container (hidden, no parent) and releases the control.
    void detach();

    Dispatch& control() { return control_; }
    QWidget* window() const { return window_; }
    QWidget* container() const { return container_; }

    bool isVisible() const;
    void setVisible(bool visible);
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int px);
    void setTop(int px);
    void setWidth(int px);
    void setHeight(int px);
    void setGeometry(int left, int top, int width, int height);
    // In front of the container's other children.
    void bringToFront();

  private:
    QRect geometry() const;

    void giveBackWindow();

    QPointer<QWidget> container_;
    QPointer<QWidget> window_;
    QMetaObject::Connection containerGone_;
    Dispatch control_;
    Ptr<IControlWindow> site_;
};

} // namespace com
