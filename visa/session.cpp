#include "session.h"

#include <algorithm>
#include <cstring>

namespace visa {

namespace {
QDeadlineTimer deadlineAfter(ViUInt32 ms) {
    return ms == VI_TMO_INFINITE ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
}
} // namespace

Instrument::Instrument(ViSession rm, Resource resource, std::shared_ptr<Link> link, bool exclusive)
    : rm_(rm), resource_(std::move(resource)), link_(std::move(link)), exclusive_(exclusive) {}

QByteArray Instrument::take(qsizetype n) {
    QByteArray out = pending_.mid(pendingPos_, n);
    pendingPos_ += out.size();
    if (pendingPos_ == pending_.size()) {
        pending_.clear();
        pendingPos_ = 0;
    } else if (pendingPos_ > 65536 && pendingPos_ > pending_.size() / 2) {
        pending_.remove(0, pendingPos_);
        pendingPos_ = 0;
    }
    return out;
}

ViStatus Instrument::read(ViByte* buf, ViUInt32 count, ViUInt32* retCnt, bool byCount) {
    const bool stopAtTermChar =
        !byCount && (termCharEnabled_ || (isSerial() && endIn_ == VI_ASRL_END_TERMCHAR));
    const QDeadlineTimer deadline = deadlineAfter(timeoutMs_);
    qsizetype scanned = 0;   // pending bytes already searched for the termination character
    bool lastChance = false; // the deadline has passed: one more look, then give up
    QByteArray out;
    ViStatus status = VI_SUCCESS;
    for (;;) {
        const qsizetype limit = std::min<qsizetype>(pendingSize(), count);
        if (stopAtTermChar && scanned < limit) {
            const char* begin = pending_.constData() + pendingPos_;
            const void* hit = std::memchr(begin + scanned, termChar_, limit - scanned);
            if (hit) {
                out = take(static_cast<const char*>(hit) - begin + 1);
                status = VI_SUCCESS_TERM_CHAR;
                break;
            }
        }
        scanned = limit;
        if (pendingSize() >= qsizetype(count)) {
            out = take(count);
            status = VI_SUCCESS_MAX_CNT;
            break;
        }
        if (lastChance) {
            out = take(pendingSize());
            status = VI_ERROR_TMO;
            break;
        }
        lastChance = deadline.hasExpired();
        const ViStatus st = link_->read(pending_, deadline);
        if (st == VI_ERROR_TMO) {
            lastChance = true;
        } else if (st < 0) {
            out = take(pendingSize());
            status = st;
            break;
        }
    }
    if (buf && !out.isEmpty()) std::memcpy(buf, out.constData(), out.size());
    if (retCnt) *retCnt = static_cast<ViUInt32>(out.size());
    return status;
}

ViStatus Instrument::write(const QByteArray& data, bool end, ViUInt32* retCnt) {
    QByteArray bytes = data;
    if (end && isSerial() && endOut_ == VI_ASRL_END_TERMCHAR) bytes += static_cast<char>(termChar_);
    qsizetype written = 0;
    const ViStatus status = link_->write(bytes, deadlineAfter(timeoutMs_), &written);
    if (retCnt) *retCnt = static_cast<ViUInt32>(std::min(written, data.size()));
    return status;
}

void Instrument::discardInput() {
    pending_.clear();
    pendingPos_ = 0;
    QByteArray junk;
    while (link_->read(junk, QDeadlineTimer(0)) == VI_SUCCESS)
        junk.clear();
}

ViStatus Instrument::getAttribute(ViAttr attr, void* value) const {
    if (!value) return VI_ERROR_INV_PARAMETER;
    switch (attr) {
    case VI_ATTR_RSRC_NAME:
        copyToVisaString(resource_.name, static_cast<ViChar*>(value));
        return VI_SUCCESS;
    case VI_ATTR_INTF_INST_NAME:
        copyToVisaString(resource_.interfaceName, static_cast<ViChar*>(value));
        return VI_SUCCESS;
    case VI_ATTR_INTF_TYPE:
        *static_cast<ViUInt16*>(value) = resource_.interfaceType;
        return VI_SUCCESS;
    case VI_ATTR_INTF_NUM:
        *static_cast<ViUInt16*>(value) = resource_.board;
        return VI_SUCCESS;
    case VI_ATTR_TMO_VALUE:
        *static_cast<ViUInt32*>(value) = timeoutMs_;
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        *static_cast<ViUInt8*>(value) = termChar_;
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        *static_cast<ViBoolean*>(value) = termCharEnabled_ ? VI_TRUE : VI_FALSE;
        return VI_SUCCESS;
    case VI_ATTR_SEND_END_EN:
        *static_cast<ViBoolean*>(value) = sendEnd_ ? VI_TRUE : VI_FALSE;
        return VI_SUCCESS;
    case VI_ATTR_ASRL_END_IN:
    case VI_ATTR_ASRL_END_OUT:
        if (!isSerial()) return VI_ERROR_NSUP_ATTR;
        *static_cast<ViUInt16*>(value) = attr == VI_ATTR_ASRL_END_IN ? endIn_ : endOut_;
        return VI_SUCCESS;
    default:
        return link_->getAttribute(attr, value);
    }
}

ViStatus Instrument::setAttribute(ViAttr attr, ViAttrState value) {
    const bool isBool = value == VI_TRUE || value == VI_FALSE;
    switch (attr) {
    case VI_ATTR_RSRC_NAME:
    case VI_ATTR_INTF_INST_NAME:
    case VI_ATTR_INTF_TYPE:
    case VI_ATTR_INTF_NUM:
        return VI_ERROR_ATTR_READONLY;
    case VI_ATTR_TMO_VALUE:
        timeoutMs_ = static_cast<ViUInt32>(std::min<ViAttrState>(value, VI_TMO_INFINITE));
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        if (value > 0xFF) return VI_ERROR_NSUP_ATTR_STATE;
        termChar_ = static_cast<ViUInt8>(value);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        if (!isBool) return VI_ERROR_NSUP_ATTR_STATE;
        termCharEnabled_ = value == VI_TRUE;
        return VI_SUCCESS;
    case VI_ATTR_SEND_END_EN:
        if (!isBool) return VI_ERROR_NSUP_ATTR_STATE;
        sendEnd_ = value == VI_TRUE;
        return VI_SUCCESS;
    case VI_ATTR_ASRL_END_IN:
    case VI_ATTR_ASRL_END_OUT:
        if (!isSerial()) return VI_ERROR_NSUP_ATTR;
        if (value != VI_ASRL_END_NONE && value != VI_ASRL_END_TERMCHAR)
            return VI_ERROR_NSUP_ATTR_STATE; // last-bit and break ends are not offered
        (attr == VI_ATTR_ASRL_END_IN ? endIn_ : endOut_) = static_cast<ViUInt16>(value);
        return VI_SUCCESS;
    default:
        return link_->setAttribute(attr, value);
    }
}

} // namespace visa
