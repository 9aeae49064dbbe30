#pragma once
// The objects behind the VISA handles: resource managers, find lists and instrument
// sessions, and the read/write core of an instrument session (time-out, termination,
// END) on top of its transport link.
#include "resource_table.h"

#include <memory>

namespace visa {

class Instrument {
  public:
    Instrument(ViSession rm, Resource resource, std::shared_ptr<Link> link, bool exclusive);

    // Reads as viRead does, within the session's time-out: END (from a message-based
    // link), the termination character when it is in force, or the count ends the read.
    // With byCount the termination character does not end it.
    ViStatus read(ViByte* buf, ViUInt32 count, ViUInt32* retCnt, bool byCount = false);
    ViStatus read(ViByte* buf, ViUInt32 count, ViUInt32* retCnt, bool byCount,
                  QDeadlineTimer deadline);
    // Writes data; with end (and a serial END_OUT of TERMCHAR) the termination character
    // follows it.
    ViStatus write(const QByteArray& data, bool end, ViUInt32* retCnt);
    ViStatus write(const char* data, qsizetype size, bool end, ViUInt32* retCnt,
                   QDeadlineTimer deadline);
    // The session's I/O time-out counted from now.
    QDeadlineTimer ioDeadline() const;
    ViStatus getAttribute(ViAttr attr, void* value) const;
    ViStatus setAttribute(ViAttr attr, ViAttrState value);
    // Drops what has arrived and not been read, including what waits in the transport; a
    // link that keeps delivering is cut off at the bound (default: the I/O time-out).
    void discardInput();
    void discardInput(QDeadlineTimer bound);
    // Drops the rest of the reply being read: input up to and including the first line feed
    // or termination character, or up to END. VI_SUCCESS once the end is dropped; at the
    // deadline VI_ERROR_TMO (what came is dropped all the same). Memory stays bounded.
    ViStatus discardReply(char termChar, QDeadlineTimer deadline);

    ViSession rm() const { return rm_; }
    const Resource& resource() const { return resource_; }
    bool exclusive() const { return exclusive_; }
    bool sendEndEnabled() const { return sendEnd_; }
    bool isSerial() const { return link_->isSerial(); }
    const std::shared_ptr<Link>& link() const { return link_; }

  private:
    qsizetype pendingSize() const { return tail_ - head_; }
    // Reads what the link has into the empty input buffer.
    ViStatus fill(QDeadlineTimer deadline);
    void dropPending();

    ViSession rm_;
    Resource resource_;
    std::shared_ptr<Link> link_; // shared by the sessions of one serial port
    bool exclusive_;
    ViUInt32 timeoutMs_ = 2000;
    ViUInt8 termChar_ = '\n';
    bool termCharEnabled_ = false;
    bool sendEnd_ = true;
    ViUInt16 endIn_ = VI_ASRL_END_TERMCHAR;
    ViUInt16 endOut_ = VI_ASRL_END_NONE;
    QByteArray in_; // input buffer: received and not yet read in [head_, tail_)
    qsizetype head_ = 0;
    qsizetype tail_ = 0;
    bool endAtTail_ = false; // the link marked the byte before tail_ as END
};

// Handle lookups: null when the handle is not an object of that kind.
Instrument* findInstrument(ViObject vi);

} // namespace visa
