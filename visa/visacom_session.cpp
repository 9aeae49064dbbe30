/*
 * Wraps VISA calls in C++ objects that throw Error on failure: check turns any negative ViStatus
 * into an exception carrying the library's description plus a context. ResourceManager owns a
 * shared RmHandle, and every Session it opens stores a copy of that pointer, so the resource
 * manager session is closed only after the last holder is destroyed. Attribute accessors reach the
 * library through getU32 or set, both of which go through live() and so refuse a closed or unknown
 * handle. Open builds a SerialSession for serial instruments, which is what lets serialInterface
 * return non-null.
 */
#include "session.h"
#include "visacom.h"

namespace visacom {

Error::Error(ViStatus status, const QString& description)
    : status_(status), description_(description), what_(description.toUtf8()) {}

void check(ViStatus status, const QString& context) {
    // VISA completion and warning codes are zero or positive, so only negative statuses throw.
    if (status >= VI_SUCCESS) return;
    ViChar text[VI_FIND_BUFLEN];
    viStatusDesc(VI_NULL, status, text);
    QString description = QString::fromLatin1(text);
    // The context is appended in parentheses, e.g. "<description> (opening the resource manager)";
    // an empty context adds nothing.
    if (!context.isEmpty()) description += QString(" (%1)").arg(context);
    throw Error(status, description);
}

// A VISA resource manager session, closed with the last object that needs it.
class RmHandle {
  public:
    // If opening fails, check throws before construction completes, so the destructor never runs
    // on a handle that was not opened.
    RmHandle() { check(viOpenDefaultRM(&vi), "opening the resource manager"); }
    ~RmHandle() { viClose(vi); }
    ViSession vi = VI_NULL;
};

// ---- Session ---------------------------------------------------------------------------

Session::Session(std::shared_ptr<RmHandle> rm, ViSession vi) : rm_(std::move(rm)), vi_(vi) {}

Session::~Session() {
    Close();
}

void Session::Close() {
    // Close can be called repeatedly: after the first call vi_ is VI_NULL, so the destructor's own
    // Close does nothing.
    if (vi_ != VI_NULL) viClose(vi_);
    vi_ = VI_NULL;
}

ViSession Session::live() const {
    // A handle that findInstrument no longer resolves is treated like a closed one; check throws
    // here because the status is negative.
    if (vi_ == VI_NULL || !visa::findInstrument(vi_))
        check(VI_ERROR_INV_OBJECT, "the session is closed");
    return vi_;
}

bool Session::isSerial() const {
    // This does not go through live(), so it never throws for a closed session and returns false
    // when findInstrument yields null.
    const visa::Instrument* inst = visa::findInstrument(vi_);
    return inst && inst->isSerial();
}

ViUInt32 Session::getU32(ViAttr attr, int width) const {
    ViUInt32 v32 = 0;
    ViUInt16 v16 = 0;
    ViUInt8 v8 = 0;
    // width picks a buffer that matches the attribute's size: 32 and 16 select their own
    // variables, and any other value reads 8 bits.
    void* target = width == 32   ? static_cast<void*>(&v32)
                   : width == 16 ? static_cast<void*>(&v16)
                                 : static_cast<void*>(&v8);
    check(viGetAttribute(live(), attr, target), "reading an attribute");
    return width == 32 ? v32 : width == 16 ? v16 : v8;
}

void Session::set(ViAttr attr, ViAttrState value) {
    check(viSetAttribute(live(), attr, value), "setting an attribute");
}

QString Session::ResourceName() const {
    ViChar name[VI_FIND_BUFLEN];
    check(viGetAttribute(live(), VI_ATTR_RSRC_NAME, name));
    return QString::fromLatin1(name);
}

QString Session::InterfaceName() const {
    ViChar name[VI_FIND_BUFLEN];
    check(viGetAttribute(live(), VI_ATTR_INTF_INST_NAME, name));
    return QString::fromLatin1(name);
}

int Session::Timeout() const {
    const ViUInt32 ms = getU32(VI_ATTR_TMO_VALUE, 32);
    // Values above INT32_MAX, such as VI_TMO_INFINITE (0xFFFFFFFF), are reported as -1.
    return ms > INT32_MAX ? -1 : static_cast<int>(ms);
}

void Session::SetTimeout(int ms) {
    // Negative values throw before set runs, so only 0 to INT_MAX reach the attribute.
    if (ms < 0) check(VI_ERROR_NSUP_ATTR_STATE, QString("a time-out of %1 ms").arg(ms));
    set(VI_ATTR_TMO_VALUE, static_cast<ViUInt32>(ms));
}

int Session::TerminationCharacter() const {
    return static_cast<int>(getU32(VI_ATTR_TERMCHAR, 8));
}
void Session::SetTerminationCharacter(int ch) {
    // The range 0 to 255 matches the single byte that TerminationCharacter reads back.
    if (ch < 0 || ch > 255)
        check(VI_ERROR_NSUP_ATTR_STATE, QString("termination character %1").arg(ch));
    set(VI_ATTR_TERMCHAR, static_cast<ViAttrState>(ch));
}

bool Session::TerminationCharacterEnabled() const {
    // The flag is read as a 16-bit value and counts as on only when it equals VI_TRUE.
    return getU32(VI_ATTR_TERMCHAR_EN, 16) == VI_TRUE;
}
void Session::SetTerminationCharacterEnabled(bool on) {
    set(VI_ATTR_TERMCHAR_EN, on ? VI_TRUE : VI_FALSE);
}

bool Session::SendEndEnabled() const {
    return getU32(VI_ATTR_SEND_END_EN, 16) == VI_TRUE;
}
void Session::SetSendEndEnabled(bool on) {
    set(VI_ATTR_SEND_END_EN, on ? VI_TRUE : VI_FALSE);
}

// ---- SerialSession -----------------------------------------------------------------------

int SerialSession::BaudRate() const {
    return static_cast<int>(getU32(VI_ATTR_ASRL_BAUD, 32));
}
void SerialSession::SetBaudRate(int baud) {
    // Zero and negative rates throw before the attribute is set.
    if (baud <= 0) check(VI_ERROR_NSUP_ATTR_STATE, QString("baud rate %1").arg(baud));
    set(VI_ATTR_ASRL_BAUD, static_cast<ViAttrState>(baud));
}
int SerialSession::DataBits() const {
    return static_cast<int>(getU32(VI_ATTR_ASRL_DATA_BITS, 16));
}
void SerialSession::SetDataBits(int bits) {
    // Only negative counts are rejected here; zero is passed on to the library.
    if (bits < 0) check(VI_ERROR_NSUP_ATTR_STATE, QString("%1 data bits").arg(bits));
    set(VI_ATTR_ASRL_DATA_BITS, static_cast<ViAttrState>(bits));
}
SerialParity SerialSession::Parity() const {
    // The raw attribute value is cast without a range check, so the enum holds whatever the
    // library reports.
    return static_cast<SerialParity>(getU32(VI_ATTR_ASRL_PARITY, 16));
}
void SerialSession::SetParity(SerialParity parity) {
    set(VI_ATTR_ASRL_PARITY, static_cast<ViAttrState>(parity));
}
SerialStopBits SerialSession::StopBits() const {
    return static_cast<SerialStopBits>(getU32(VI_ATTR_ASRL_STOP_BITS, 16));
}
void SerialSession::SetStopBits(SerialStopBits stopBits) {
    set(VI_ATTR_ASRL_STOP_BITS, static_cast<ViAttrState>(stopBits));
}
SerialFlowControl SerialSession::FlowControl() const {
    return static_cast<SerialFlowControl>(getU32(VI_ATTR_ASRL_FLOW_CNTRL, 16));
}
void SerialSession::SetFlowControl(SerialFlowControl flow) {
    set(VI_ATTR_ASRL_FLOW_CNTRL, static_cast<ViAttrState>(flow));
}
SerialEndConst SerialSession::EndIn() const {
    return static_cast<SerialEndConst>(getU32(VI_ATTR_ASRL_END_IN, 16));
}
void SerialSession::SetEndIn(SerialEndConst mode) {
    set(VI_ATTR_ASRL_END_IN, static_cast<ViAttrState>(mode));
}
SerialEndConst SerialSession::EndOut() const {
    return static_cast<SerialEndConst>(getU32(VI_ATTR_ASRL_END_OUT, 16));
}
void SerialSession::SetEndOut(SerialEndConst mode) {
    set(VI_ATTR_ASRL_END_OUT, static_cast<ViAttrState>(mode));
}

std::shared_ptr<SerialSession> serialInterface(const std::shared_ptr<Session>& session) {
    // The result is null for any session that was not created as a SerialSession.
    return std::dynamic_pointer_cast<SerialSession>(session);
}

// ---- ResourceManager -------------------------------------------------------------------

ResourceManager::ResourceManager() : rm_(std::make_shared<RmHandle>()) {}

// The final, unnamed argument is not used.
std::shared_ptr<Session> ResourceManager::Open(const QString& resourceName, AccessMode mode,
                                               int openTimeoutMs, const QString&) {
    ViSession vi = VI_NULL;
    const QByteArray name = resourceName.toLatin1();
    // Any negative time-out means waiting without limit: -1 becomes VI_TMO_INFINITE, while 2000
    // stays 2000 ms.
    const ViUInt32 timeout = openTimeoutMs < 0 ? VI_TMO_INFINITE : ViUInt32(openTimeoutMs);
    check(viOpen(rm_->vi, name.constData(), static_cast<ViAccessMode>(mode), timeout, &vi),
          "opening " + resourceName);
    const visa::Instrument* inst = visa::findInstrument(vi);
    // Both kinds of session hold rm_, which keeps the resource manager open as long as any session
    // exists.
    std::shared_ptr<Session> session(inst->isSerial() ? new SerialSession(rm_, vi)
                                                      : new Session(rm_, vi));
    // Every opened session starts with the termination character enabled; if this throws, the
    // shared_ptr deletes the session, which closes vi.
    session->SetTerminationCharacterEnabled(true);
    return session;
}

QStringList ResourceManager::FindRsrc(const QString& expression) {
    const QByteArray expr = expression.toLatin1();
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    ViChar name[VI_FIND_BUFLEN];
    QStringList names;
    const ViStatus status = viFindRsrc(rm_->vi, expr.constData(), &list, &count, name);
    // A search with no matches yields an empty list rather than an error.
    if (status == VI_ERROR_RSRC_NFOUND) return names;
    check(status, "searching " + expression);
    // viFindRsrc already wrote the first match into name; count is ignored, and the loop keeps
    // fetching until viFindNext stops returning VI_SUCCESS.
    names << QString::fromLatin1(name);
    while (viFindNext(list, name) == VI_SUCCESS)
        names << QString::fromLatin1(name);
    viClose(list);
    return names;
}

} // namespace visacom
