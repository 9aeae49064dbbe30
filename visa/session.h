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

    // Reads as viRead does; with byCount only the count or the time-out ends the read.
    ViStatus read(ViByte* buf, ViUInt32 count, ViUInt32* retCnt, bool byCount = false);
    // Writes data; with end (and a serial END_OUT of TERMCHAR) the termination character
    // follows it.
    ViStatus write(const QByteArray& data, bool end, ViUInt32* retCnt);
    ViStatus getAttribute(ViAttr attr, void* value) const;
    ViStatus setAttribute(ViAttr attr, ViAttrState value);
    // Drops what has arrived and not been read, including what waits in the transport.
    void discardInput();

    ViSession rm() const { return rm_; }
    const Resource& resource() const { return resource_; }
    bool exclusive() const { return exclusive_; }
    bool sendEndEnabled() const { return sendEnd_; }
    bool isSerial() const { return link_->isSerial(); }
    const std::shared_ptr<Link>& link() const { return link_; }

  private:
    QByteArray take(qsizetype n);
    qsizetype pendingSize() const { return pending_.size() - pendingPos_; }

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
    QByteArray pending_; // received, not yet read, from pendingPos_ on
    qsizetype pendingPos_ = 0;
};

// Handle lookups: null when the handle is not an object of that kind.
Instrument* findInstrument(ViObject vi);
ViStatus writeEnd(ViSession vi, const QByteArray& data, bool end, ViUInt32* retCnt);
ViStatus readCount(ViSession vi, ViByte* buf, ViUInt32 count, ViUInt32* retCnt);

} // namespace visa
