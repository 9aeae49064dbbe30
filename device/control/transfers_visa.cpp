// The termination handling of binary transfers over the VISA COM session.
#include "transfers_visa.h"

#include <QLineEdit>

#include "device/control/dovctrl.h"
#include "device/control/guard.h"
#include "device/control/transfers_files.h"
#include "platform/forms.h"

namespace kxdevice::transfers {

VisaBinaryLink::VisaBinaryLink(DOVCtrl& ctrl, EndMode end) : ctrl_(ctrl), end_(end) {
    io_ = ctrl.devDOV;
    session_ = io_ ? io_->IO() : nullptr;
    // Error 91 covers both a null devDOV and a devDOV without a session.
    if (!session_) fail(91, "Object variable or With block variable not set (no VISA session)");
    // A GPIB resource leaves serial_ null, so binary() and restore() do nothing for it.
    if (ctrl.isGpibResource()) return;
    serial_ = visacom::serialInterface(session_);
    if (!serial_)
        fail(430, "Class does not support Automation or does not support expected interface "
                  "(the VISA session has no serial interface)");
}

VisaBinaryLink::~VisaBinaryLink() {
    restore();
}

void VisaBinaryLink::binary() {
    if (!serial_) return;
    // Armed before any setting changes, so restore() still runs if a later step here throws.
    armed_ = true;
    session_->SetTerminationCharacterEnabled(false);
    if (end_ == EndMode::In)
        serial_->SetEndIn(visacom::ASRL_END_NONE);
    else
        serial_->SetEndOut(visacom::ASRL_END_NONE);
}

QByteArray VisaBinaryLink::fetchBlock(const QString& query) {
    io_->WriteString(query + '\n', true);
    try {
        // Binary mode is switched on only after the write, so the query is sent under the text
        // settings.
        binary();
        return io_->ReadIEEEBlock(false, true);
    } catch (...) {
        // The flush is run quietly so its own failure cannot replace the error that is rethrown.
        quietly([&] { io_->FlushRead(); });
        throw;
    }
}

void VisaBinaryLink::restore() {
    // Cleared first, so the destructor after an explicit restore(), or any second call, does
    // nothing.
    if (!armed_) return;
    armed_ = false;
    // Each step on its own: a time-out box that holds no usable number still lets the end
    // mode go back.
    quietly([&] { session_->SetTimeout(kx::CLng(kx::Val(ctrl_.form().txtVISATimeout->text()))); });
    quietly([&] {
        if (end_ == EndMode::In)
            serial_->SetEndIn(visacom::ASRL_END_TERMCHAR);
        else
            serial_->SetEndOut(visacom::ASRL_END_TERMCHAR);
    });
}

} // namespace kxdevice::transfers
