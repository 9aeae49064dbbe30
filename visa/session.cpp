/*
 * Carries out an opened instrument session's I/O on top of its Link. Reads go through the input
 * buffer in_: the bytes from head_ to tail_ are pending, and endAtTail_ records that END followed
 * the last of them. Bytes left over after a termination character or a count limit are thus served
 * to the next read. read() ends at END, at the termination character or at the count, and takes
 * one last look after the deadline before it gives VI_ERROR_TMO. write() can append the
 * termination character on serial ports. The session answers the attributes it keeps and passes
 * every other attribute to the link.
 */
#include "session.h"

#include <algorithm>
#include <cstring>

namespace visa {

namespace {

// Any other value counts milliseconds from now, so 0 gives a deadline that has already expired.
QDeadlineTimer deadlineAfter(ViUInt32 ms) {
    return ms == VI_TMO_INFINITE ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
}

// The input buffer's size: one receive takes at most this much.
constexpr qsizetype kInputBuffer = 64 * 1024;
// Reads of at least this many bytes go straight into the caller's buffer.
constexpr qsizetype kDirectRead = 4096;

} // namespace

Instrument::Instrument(ViSession rm, Resource resource, std::shared_ptr<Link> link, bool exclusive)
    : rm_(rm), resource_(std::move(resource)), link_(std::move(link)), exclusive_(exclusive) {}

QDeadlineTimer Instrument::ioDeadline() const {
    return deadlineAfter(timeoutMs_);
}

// Emptying the buffer resets both indices to 0, so fill() can refill it from its start.
void Instrument::dropPending() {
    head_ = tail_ = 0;
    endAtTail_ = false;
}

// Overwrites in_ from index 0, so it is called only when nothing is pending. In read() that holds
// because deliver() returns kGoOn only after it has used up every pending byte.
ViStatus Instrument::fill(QDeadlineTimer deadline) {
    if (in_.size() < kInputBuffer) in_.resize(kInputBuffer);
    qsizetype got = 0;
    bool end = false;
    const ViStatus status = link_->read(in_.data(), in_.size(), deadline, &got, &end);
    head_ = 0;
    // After a failure nothing counts as pending, whatever the link wrote into the buffer.
    tail_ = status < VI_SUCCESS ? 0 : got;
    // END may come with no bytes: a message that ends there, empty or not.
    endAtTail_ = end && status >= VI_SUCCESS;
    return status;
}

ViStatus Instrument::read(ViByte* buf, ViUInt32 count, ViUInt32* retCnt, bool byCount) {
    return read(buf, count, retCnt, byCount, ioDeadline());
}

ViStatus Instrument::read(ViByte* buf, ViUInt32 count, ViUInt32* retCnt, bool byCount,
                          QDeadlineTimer deadline) {
    // Reads by count ignore the termination character.
    const bool stopAtTermChar =
        !byCount && (termCharEnabled_ || (isSerial() && endIn_ == VI_ASRL_END_TERMCHAR));
    char* out = reinterpret_cast<char*>(buf);
    qsizetype filled = 0;
    // Moves up to n bytes of src to the caller; returns the status that ends the read, or
    // kGoOn. (VI_SUCCESS itself ends a read: at END.)
    constexpr ViStatus kGoOn = -1;
    // Example: count 10, filled 4, pending "ab\ncd" and termination character '\n'. Then n =
    // min(5, 6) = 5, memchr finds '\n' at 2 and cuts n to 3. filled becomes 7, the status is
    // VI_SUCCESS_TERM_CHAR, and "cd" stays pending.
    auto deliver = [&](const char* src, qsizetype n, bool endAfter, qsizetype* used) -> ViStatus {
        n = std::min<qsizetype>(n, qsizetype(count) - filled);
        bool term = false;
        if (stopAtTermChar) {
            if (const void* hit = std::memchr(src, termChar_, n)) {
                n = static_cast<const char*>(hit) - src + 1;
                term = true;
            }
        }
        // Bytes the link read straight into the caller's buffer are already in place and are not
        // moved.
        if (out + filled != src) std::memmove(out + filled, src, n);
        filled += n;
        *used = n;
        // END ranks above the termination character, which ranks above the count.
        if (endAfter) return VI_SUCCESS;
        if (term) return VI_SUCCESS_TERM_CHAR;
        return filled == qsizetype(count) ? VI_SUCCESS_MAX_CNT : kGoOn;
    };
    auto finish = [&](ViStatus status) {
        if (retCnt) *retCnt = static_cast<ViUInt32>(filled);
        return status;
    };
    // A zero count returns at once, leaving the link and the pending bytes untouched.
    if (count == 0) return finish(VI_SUCCESS_MAX_CNT);
    bool lastChance = false; // the deadline has passed: one more look, then give up
    for (;;) {
        if (pendingSize() > 0) {
            qsizetype used = 0;
            const char* src = in_.constData() + head_;
            const qsizetype n = pendingSize();
            // END counts only when the read takes the last byte before it.
            ViStatus status = deliver(src, n, false, &used);
            head_ += used;
            if (head_ == tail_) {
                // Taking the last byte before END turns a term-char or count ending into
                // VI_SUCCESS.
                if (endAtTail_) status = VI_SUCCESS;
                dropPending();
            }
            if (status != kGoOn) return finish(status);
        } else if (endAtTail_) { // END with no bytes after those delivered
            dropPending();
            return finish(VI_SUCCESS);
        }
        if (lastChance) return finish(VI_ERROR_TMO);
        lastChance = deadline.hasExpired();
        ViStatus st = VI_SUCCESS;
        const qsizetype want = qsizetype(count) - filled;
        // Only reached with nothing pending. Smaller requests go through fill(), and their surplus
        // stays pending for later reads.
        if (want >= kDirectRead) {
            // Straight into the caller's buffer; what follows a termination character goes
            // back to the input buffer for the next read.
            qsizetype got = 0;
            bool end = false;
            st = link_->read(out + filled, want, deadline, &got, &end);
            if (st >= VI_SUCCESS && got > 0) {
                char* src = out + filled;
                qsizetype used = 0;
                ViStatus status = deliver(src, got, false, &used);
                // The bytes after the termination character move back into in_, which grows when
                // there are more of them than it holds. An END that came with them moves along and
                // stays pending.
                if (const qsizetype rest = got - used; rest > 0) {
                    if (in_.size() < std::max(kInputBuffer, rest))
                        in_.resize(std::max(kInputBuffer, rest));
                    std::memcpy(in_.data(), src + used, rest);
                    head_ = 0;
                    tail_ = rest;
                    endAtTail_ = end;
                } else if (end) {
                    status = VI_SUCCESS;
                }
                if (status != kGoOn) return finish(status);
            } else if (st >= VI_SUCCESS && end) {
                return finish(VI_SUCCESS); // an empty message, or the end of this one
            }
        } else {
            st = fill(deadline);
        }
        // A link timeout does not end the read by itself: it forces one more pass, which delivers
        // what is pending and then returns VI_ERROR_TMO. Any other error ends the read with the
        // count delivered so far.
        if (st == VI_ERROR_TMO) {
            lastChance = true;
        } else if (st < VI_SUCCESS) {
            return finish(st);
        }
    }
}

ViStatus Instrument::write(const QByteArray& data, bool end, ViUInt32* retCnt) {
    return write(data.constData(), data.size(), end, retCnt, ioDeadline());
}

ViStatus Instrument::write(const char* data, qsizetype size, bool end, ViUInt32* retCnt,
                           QDeadlineTimer deadline) {
    // Example: END_OUT set to the termination character and data "*IDN?". Then "*IDN?" is written
    // without END, followed by the single termination character carrying END.
    const bool termCharOut = end && isSerial() && endOut_ == VI_ASRL_END_TERMCHAR;
    qsizetype written = 0;
    ViStatus status = link_->write(data, size, end && !termCharOut, deadline, &written);
    if (status >= VI_SUCCESS && termCharOut) {
        const char term = static_cast<char>(termChar_);
        qsizetype one = 0;
        status = link_->write(&term, 1, true, deadline, &one);
    }
    // Counts only the caller's bytes, never the appended termination character.
    if (retCnt) *retCnt = static_cast<ViUInt32>(std::min(written, size));
    return status;
}

void Instrument::discardInput() {
    discardInput(ioDeadline());
}

// Each fill() uses an expired deadline, so it takes only what the link already holds. The loop
// stops at an empty or failed fill, or at the bound. The last dropPending() also clears an END
// that came with no bytes.
void Instrument::discardInput(QDeadlineTimer bound) {
    dropPending();
    // What the link holds now; a load that never stops talking is cut off at the bound.
    while (!bound.hasExpired() && fill(QDeadlineTimer(0)) == VI_SUCCESS && tail_ > 0)
        dropPending();
    dropPending();
}

// Skips pending input up to and including the first termChar before any '\n', or else that '\n'.
// Example: "12;5\nX" with ';' advances head_ by 3 and leaves "5\nX". Input without either
// character is dropped whole and more is read, and an END with no terminator ends the reply there.
ViStatus Instrument::discardReply(char termChar, QDeadlineTimer deadline) {
    bool lastChance = false; // as in read(): one look after the deadline
    for (;;) {
        const char* begin = in_.constData() + head_;
        const qsizetype n = pendingSize();
        const void* lf = std::memchr(begin, '\n', n);
        const void* term =
            std::memchr(begin, termChar, lf ? static_cast<const char*>(lf) - begin : n);
        if (const char* hit = static_cast<const char*>(term ? term : lf)) {
            head_ += hit - begin + 1;
            if (head_ == tail_) dropPending();
            return VI_SUCCESS;
        }
        const bool end = endAtTail_;
        dropPending();
        if (end) return VI_SUCCESS;
        if (lastChance) return VI_ERROR_TMO;
        lastChance = deadline.hasExpired();
        const ViStatus status = fill(deadline);
        if (status == VI_ERROR_TMO)
            lastChance = true;
        else if (status < VI_SUCCESS)
            return status;
    }
}

// Attributes that the session keeps are answered here; all others go to the link. The serial END
// attributes are refused on other interfaces.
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
    // Boolean attributes accept only VI_TRUE or VI_FALSE.
    const bool isBool = value == VI_TRUE || value == VI_FALSE;
    switch (attr) {
    case VI_ATTR_RSRC_NAME:
    case VI_ATTR_INTF_INST_NAME:
    case VI_ATTR_INTF_TYPE:
    case VI_ATTR_INTF_NUM:
        return VI_ERROR_ATTR_READONLY;
    case VI_ATTR_TMO_VALUE:
        // A value above VI_TMO_INFINITE is clamped to it and so means no timeout.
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
        // The link decides on any attribute not named above, including its read-only status.
        return link_->setAttribute(attr, value);
    }
}

} // namespace visa
