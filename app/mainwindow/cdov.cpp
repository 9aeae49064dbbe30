/*
 * Wraps the device control so the main window can drive it: each _DOVCtrl member is one late-bound
 * get, let or call on object() by its dispatch id, and each placement member reads or moves the
 * control's window through the site. create() must run before the _DOVCtrl members, since object()
 * has no control to call until then. The placement members take and give twips and convert to and
 * from the site's pixels.
 */
#include "mainwindow/cdov.h"

#include "device/control/identifiers.h"
#include "platform/forms.h"

namespace id = kxdevice::dispid;

CDOV::CDOV(QWidget* container) : site_(container) {}

void CDOV::create() {
    // The control is created from its registered class name, not a compiled-in interface, so every
    // later member call is resolved by dispatch id.
    site_.create(QString::fromLatin1(kxdevice::ProgId_DOVCtrl));
}

bool CDOV::isConnected() {
    return object().get(id::isConnected).toBool();
}

qint16 CDOV::ChCount() {
    // The property comes back as a variant and is narrowed to 16 bits, the width of the
    // interface's channel count.
    return object().get(id::ChCount).toInt16();
}

qint16 CDOV::ConnStyle() {
    return object().get(id::ConnStyle).toInt16();
}

void CDOV::SendCmd(QString& sVar) {
    // com::ref passes sVar by reference, as the interface declares it, so the control can write
    // into the caller's string.
    object().call(id::SendCmd, com::ref(sVar));
}

QString CDOV::ResultStr() {
    return object().get(id::ResultStr).toString();
}

bool CDOV::AutoQuery() {
    return object().get(id::AutoQuery).toBool();
}

void CDOV::setAutoQuery(bool value) {
    // Wrapped in a Variant first because let takes its value by reference and a plain bool
    // argument cannot be passed that way.
    com::Variant v(value); // the interface takes the value by reference
    object().let(id::AutoQuery, com::ref(v));
}

void CDOV::ShowControl() {
    object().call(id::ShowControl);
}

void CDOV::ShowConnect() {
    object().call(id::ShowConnect);
}

bool CDOV::AutoConnect() {
    return object().call(id::AutoConnect).toBool();
}

bool CDOV::GetSeqFile() {
    return object().call(id::GetSeqFile).toBool();
}

bool CDOV::GetSysFile() {
    return object().call(id::GetSysFile).toBool();
}

bool CDOV::SendSysFile() {
    return object().call(id::SendSysFile).toBool();
}

bool CDOV::Visible() const {
    return site_.isVisible();
}

void CDOV::setVisible(bool visible) {
    site_.setVisible(visible);
}

int CDOV::Left() const {
    // Each getter reads the site in pixels and converts to twips, and each setter converts twips
    // back to pixels, so callers work only in twips.
    return kx::pixelsToTwips(site_.left());
}

int CDOV::Top() const {
    return kx::pixelsToTwips(site_.top());
}

int CDOV::Width() const {
    return kx::pixelsToTwips(site_.width());
}

int CDOV::Height() const {
    return kx::pixelsToTwips(site_.height());
}

void CDOV::setLeft(int twips) {
    site_.setLeft(kx::twipsToPixels(twips));
}

void CDOV::setTop(int twips) {
    site_.setTop(kx::twipsToPixels(twips));
}

void CDOV::ZOrder() {
    site_.bringToFront();
}
