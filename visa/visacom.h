#pragma once
// The VISA COM classes: a resource manager that opens sessions, the sessions' message and
// serial interfaces, and formatted I/O (strings and IEEE 488.2 blocks) over a session.
// Every failure throws visacom::Error.
#include "visa.h"
#include "visacom_block.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QDeadlineTimer>

#include <exception>
#include <memory>

namespace visa {
class Instrument;
}

namespace visacom {

// The longest text reply that ReadString takes.
constexpr qsizetype kMaxTextBytes = 1024 * 1024;

enum AccessMode { NO_LOCK = 0, EXCLUSIVE_LOCK = 1, SHARED_LOCK = 2, LOAD_CONFIG = 4 };

enum SerialEndConst {
    ASRL_END_NONE = 0,
    ASRL_END_LAST_BIT = 1,
    ASRL_END_TERMCHAR = 2,
    ASRL_END_BREAK = 3
};

enum SerialParity { ASRL_PAR_NONE = 0, ASRL_PAR_ODD, ASRL_PAR_EVEN, ASRL_PAR_MARK, ASRL_PAR_SPACE };
enum SerialStopBits { ASRL_STOP_ONE = 10, ASRL_STOP_ONE5 = 15, ASRL_STOP_TWO = 20 };
enum SerialFlowControl {
    ASRL_FLOW_NONE = 0,
    ASRL_FLOW_XON_XOFF = 1,
    ASRL_FLOW_RTS_CTS = 2,
    ASRL_FLOW_DTR_DSR = 4
};

// Masks of FormattedIO488::SetBufferSize.
enum BufferMask { IO_IN_BUF = 16, IO_OUT_BUF = 32, IO_IN_AND_OUT_BUFS = 48 };

class Error : public std::exception {
  public:
    Error(ViStatus status, const QString& description);
    ViStatus status() const { return status_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

  private:
    ViStatus status_;
    QString description_;
    QByteArray what_;
};

// Throws Error for a negative status (the status's text, then context in parentheses).
void check(ViStatus status, const QString& context = {});

class RmHandle;

// A session to one resource and its message interface. Closed when the last reference
// goes (or by Close()); afterwards every call throws Error(VI_ERROR_INV_OBJECT).
class Session {
  public:
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QString ResourceName() const;
    QString InterfaceName() const; // "GPIB0", "ASRL3"
    int Timeout() const;           // I/O time-out in ms
    void SetTimeout(int ms);       // negative: Error(VI_ERROR_NSUP_ATTR_STATE)
    int TerminationCharacter() const;
    void SetTerminationCharacter(int ch);
    bool TerminationCharacterEnabled() const;
    void SetTerminationCharacterEnabled(bool on);
    bool SendEndEnabled() const;
    void SetSendEndEnabled(bool on);
    void Close();

    ViSession handle() const { return vi_; } // the VISA library session beneath
    bool isSerial() const;

  protected:
    Session(std::shared_ptr<RmHandle> rm, ViSession vi);
    ViSession live() const; // throws when closed
    ViUInt32 getU32(ViAttr attr, int width) const;
    void set(ViAttr attr, ViAttrState value);

  private:
    friend class ResourceManager;
    std::shared_ptr<RmHandle> rm_;
    ViSession vi_;
};

// The serial interface of a serial session (ASRL resources and their aliases).
class SerialSession : public Session {
  public:
    int BaudRate() const;
    void SetBaudRate(int baud);
    int DataBits() const;
    void SetDataBits(int bits);
    SerialParity Parity() const;
    void SetParity(SerialParity parity);
    SerialStopBits StopBits() const;
    void SetStopBits(SerialStopBits stopBits);
    SerialFlowControl FlowControl() const;
    void SetFlowControl(SerialFlowControl flow);
    // How reads end: ASRL_END_TERMCHAR (at the termination character, the default) or
    // ASRL_END_NONE (only by count or time-out, unless TerminationCharacterEnabled).
    SerialEndConst EndIn() const;
    void SetEndIn(SerialEndConst mode);
    // What a write with END adds: ASRL_END_NONE (nothing, the default) or ASRL_END_TERMCHAR.
    SerialEndConst EndOut() const;
    void SetEndOut(SerialEndConst mode);

  private:
    friend class ResourceManager;
    using Session::Session;
};

// The serial interface of a session; null when the session is not a serial one.
std::shared_ptr<SerialSession> serialInterface(const std::shared_ptr<Session>& session);

class ResourceManager {
  public:
    ResourceManager(); // opens a VISA resource manager (reads the resource file)
    // Opens a resource. The new session has TerminationCharacter LF and
    // TerminationCharacterEnabled true. The option string is accepted and ignored.
    std::shared_ptr<Session> Open(const QString& resourceName, AccessMode mode = NO_LOCK,
                                  int openTimeoutMs = 2000, const QString& optionString = {});
    // The names matching a VISA resource expression (empty when none match).
    QStringList FindRsrc(const QString& expression);

  private:
    std::shared_ptr<RmHandle> rm_;
};

// Formatted I/O over a session. Text crosses the link as Latin-1 bytes.
//
// Every operation ends within the session's I/O time-out counted from its start, however the
// load behaves. A read that fails (a malformed or too large block, short data, a text reply
// beyond kMaxTextBytes, the time-out) first drops the rest of that reply, up to its line feed,
// termination character or END and within the same time-out, and then throws; when that
// drop ran out of time the next write first drops whatever has arrived by then, so that the
// next query's reply is its own.
class FormattedIO488 {
  public:
    std::shared_ptr<Session> IO() const { return io_; }
    void SetIO(std::shared_ptr<Session> session);

    // Buffers data; with flushAndEND sends the buffer with END.
    void WriteString(const QString& data, bool flushAndEND = true);
    // Reads up to and including the termination character (VI_SUCCESS_TERM_CHAR) or END;
    // fails at the time-out when no termination is in force or the character never comes,
    // and with VI_ERROR_ALLOC for a reply longer than kMaxTextBytes.
    QString ReadString();
    // Sends command, then "#", the digit count, the byte count and the bytes; with
    // flushAndEND, END follows (on a socket an LF, on a serial port as EndOut says).
    void WriteIEEEBlock(const QString& command, const QByteArray& data, bool flushAndEND = true);
    // Reads one definite-length block "#<n><count><bytes>" strictly by its count (the bytes
    // may hold LF, CR or NUL). seekToBlock skips what comes before the '#', else the '#'
    // must come first. flushToEND then drops what follows, up to the LF (or the termination
    // character, or END) that ends the reply; a missing LF costs what is left of the time-out,
    // not the data. Fails with VI_ERROR_INV_FMT for a malformed header (or a reply that ends
    // inside the block), VI_ERROR_ALLOC for a count above kMaxBlockBytes, VI_ERROR_TMO.
    QByteArray ReadIEEEBlock(bool seekToBlock = false, bool flushToEND = true);
    // Sends what WriteString(..., false) left in the buffer; with sendEND as the end.
    void FlushWrite(bool sendEND = false);
    // Drops everything received and not yet read.
    void FlushRead();
    // mask: IO_IN_BUF (16), IO_OUT_BUF (32) or both (48); size in bytes, at least 1.
    void SetBufferSize(int mask, int size);

  private:
    visa::Instrument& instrument(const char* operation) const;
    void sendBuffer(bool end, const char* operation, QDeadlineTimer deadline);
    // After a failed read: drops the rest of the reply when part of it was taken, then throws.
    [[noreturn]] void failRead(visa::Instrument& inst, QDeadlineTimer deadline, ViStatus status,
                               const QString& context, bool replyStarted);
    void dropRestOfReply(visa::Instrument& inst, QDeadlineTimer deadline);

    std::shared_ptr<Session> io_;
    QByteArray out_;
    bool outOfStep_ = false; // a reply's rest could not be dropped in time
    int inSize_ = 4096;
    int outSize_ = 4096;
};

} // namespace visacom
