#pragma once
// The two links in binary transfers.
//
// A binary transfer over the control's VISA COM session (devDOV). A GPIB resource (the
// resource box's text holds "GPIB") keeps its termination handling as it is. Any other
// resource is a serial one: while the block crosses, the termination character of reads is
// switched off (and stays off) and the serial end-in or end-out mode is none; afterwards,
// also after a failure, the I/O time-out is set again from "Timeout(ms):" and the end mode
// goes back to the termination character.
#include <memory>

#include "platform/mscomm.h"
#include "visa/visacom.h"

namespace kxdevice {

class DOVCtrl;

namespace transfers {

enum class EndMode { In, Out };

class VisaBinaryLink {
  public:
    // Takes the session and, for a serial resource, its serial interface. Throws when there
    // is no session, or when a serial resource's session has no serial interface: then
    // nothing has been sent to the load.
    VisaBinaryLink(DOVCtrl& ctrl, EndMode end);
    ~VisaBinaryLink(); // restore() unless it ran
    VisaBinaryLink(const VisaBinaryLink&) = delete;
    VisaBinaryLink& operator=(const VisaBinaryLink&) = delete;

    visacom::FormattedIO488& io() { return *io_; }
    visacom::Session& session() { return *session_; }
    bool serial() const { return bool(serial_); }

    // For a serial resource: termination character off, end mode none.
    void binary();
    // Sends query (with a line feed), goes binary() and reads the reply's block. When
    // anything after the send fails, what has arrived of the reply is dropped before the
    // error goes on, so that the next query's reply is its own.
    QByteArray fetchBlock(const QString& query);
    // For a serial resource, once binary() has begun: the time-out again from
    // "Timeout(ms):", the end mode back to the termination character. Never throws.
    void restore();

  private:
    DOVCtrl& ctrl_;
    EndMode end_;
    std::shared_ptr<visacom::FormattedIO488> io_;
    std::shared_ptr<visacom::Session> session_;
    std::shared_ptr<visacom::SerialSession> serial_;
    bool armed_ = false;
};

// The serial port in binary input for a transfer, back in text input at its end however it
// ends.
class BinaryInput {
  public:
    explicit BinaryInput(kx::MSComm& port) : port_(port) {
        port_.setInputMode(kx::comInputModeBinary);
    }
    ~BinaryInput() { port_.setInputMode(kx::comInputModeText); }
    BinaryInput(const BinaryInput&) = delete;
    BinaryInput& operator=(const BinaryInput&) = delete;

  private:
    kx::MSComm& port_;
};

} // namespace transfers
} // namespace kxdevice
