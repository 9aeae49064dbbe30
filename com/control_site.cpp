/*
 * Places a control's window into a host container and forwards geometry, visibility and stacking
 * calls to it. attach() first detaches any earlier control, then asks the object for
 * IControlWindow, reparents its window and watches the container's destroyed signal. detach() and
 * the destructor undo this. While no window is attached, or the QPointer has gone null, the
 * setters do nothing and the getters return empty or zero values.
 */
#include "control_site.h"

#include "host.h"

namespace com {

ControlSite::ControlSite(QWidget* container) : container_(container) {}

ControlSite::~ControlSite() {
    detach();
}

void ControlSite::attach(const Ptr<IDispatch>& control) {
    detach();
    Ptr<IControlWindow> site = control.query<IControlWindow>();
    if (!site) throw Error(E_NOINTERFACE, QStringLiteral("The object has no window to place"));
    QWidget* w = site->GetWindow();
    if (!w) throw Error(E_POINTER, QStringLiteral("The control has no window"));
    // Visibility is read before setParent because reparenting a widget hides it; setVisible then
    // restores the earlier state.
    const bool shown = !w->isHidden();
    w->setParent(container_);
    w->move(0, 0);
    w->setVisible(shown);
    window_ = w;
    if (container_)
        containerGone_ = QObject::connect(container_, &QObject::destroyed, container_,
                                          [this] { giveBackWindow(); });
    site_ = std::move(site);
    control_ = Dispatch(control);
}

void ControlSite::create(const QString& progId) {
    attach(createObject(progId));
}

void ControlSite::giveBackWindow() {
    if (window_) {
        window_->hide();
        window_->setParent(nullptr);
    }
}

void ControlSite::detach() {
    QObject::disconnect(containerGone_);
    giveBackWindow();
    window_ = nullptr;
    site_.reset();
    control_.reset();
}

QRect ControlSite::geometry() const {
    // Returns an empty rect when there is no window, so left, top, width and height then read 0.
    return window_ ? window_->geometry() : QRect();
}

bool ControlSite::isVisible() const {
    return window_ && !window_->isHidden();
}

void ControlSite::setVisible(bool visible) {
    if (window_) window_->setVisible(visible);
}

int ControlSite::left() const {
    return geometry().x();
}
int ControlSite::top() const {
    return geometry().y();
}
int ControlSite::width() const {
    return geometry().width();
}
int ControlSite::height() const {
    return geometry().height();
}

void ControlSite::setLeft(int px) {
    if (window_) window_->move(px, window_->y());
}

void ControlSite::setTop(int px) {
    if (window_) window_->move(window_->x(), px);
}

void ControlSite::setWidth(int px) {
    if (window_) window_->resize(px, window_->height());
}

void ControlSite::setHeight(int px) {
    if (window_) window_->resize(window_->width(), px);
}

void ControlSite::setGeometry(int left, int top, int width, int height) {
    if (window_) window_->setGeometry(left, top, width, height);
}

void ControlSite::bringToFront() {
    if (window_) window_->raise();
}

} // namespace com
