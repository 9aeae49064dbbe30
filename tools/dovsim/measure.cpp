// Readings of a channel: an external source (sourceVolts behind sourceOhms) feeds the channel,
// which sinks current by its mode and levels while its load is on and the source is above the
// VON voltage.
#include "tools/dovsim/simulator.h"

#include <algorithm>

namespace dovsim {

namespace {
// Upper limit on the current a channel sinks, whatever its levels ask.
constexpr double kMaxAmps = 60.0;
// Readings are always formatted with three decimals, e.g. 1.5 becomes "1.500".
QByteArray fixed3(double v) {
    return QByteArray::number(v, 'f', 3);
}
} // namespace

void Simulator::setSource(int channel, double volts, double ohms) {
    if (channel < 1 || channel > channelCount()) return;
    m_channels[channel - 1].sourceVolts = volts;
    // Source resistance is floored at 1e-6 Ω so that reading() never divides by zero.
    m_channels[channel - 1].sourceOhms = std::max(ohms, 1e-6);
}

// Channel numbers start at 1. An out-of-range channel gets a default Reading.
Simulator::Reading Simulator::reading(int channel) const {
    Reading r;
    if (channel < 1 || channel > channelCount()) return r;
    const Channel& c = m_channels[channel - 1];
    const double vs = c.sourceVolts, rs = c.sourceOhms;
    r.volts = vs;
    const bool on = value(":LOAD", channel) == "1";
    // With the load off, or the source at or below the VON level, no current flows and the channel
    // reads the open-circuit source voltage.
    if (!on || vs <= number(":CONF:VOLT:ON", channel)) {
        return r;
    }
    const QString mode = value(":MODE", channel);
    double amps = 0;
    if (mode == "CCH" || mode == "CCL") {
        amps = number(":CURR:STAT:L1", channel);
    } else if (mode == "CCDH" || mode == "CCDL") {
        amps = (number(":CURR:DYN:L1", channel) + number(":CURR:DYN:L2", channel)) / 2;
    } else if (mode == "CRH" || mode == "CRL") {
        // The channel resistance is in series with the source resistance, so current is the source
        // voltage divided by their sum.
        amps = vs / (number(":RES:L1", channel) + rs);
    } else if (mode == "CRDH" || mode == "CRDL") {
        const double ohms =
            (number(":RES:DYN:LOW:L1", channel) + number(":RES:DYN:LOW:L2", channel)) / 2;
        amps = vs / (ohms + rs);
    } else if (mode == "CV") {
        const double target = number(":VOLT:L1", channel);
        // Draws whatever current pulls the terminal voltage down to the target, limited by the CV
        // current setting. A target at or above the source draws nothing.
        amps = target < vs ? std::min((vs - target) / rs, number(":VOLT:CURR", channel)) : 0;
    }
    // Current is also capped at the short-circuit current vs / rs. For example, vs 10 V and rs 1 Ω
    // with 20 A asked gives 10 A and 0 V.
    amps = std::clamp(amps, 0.0, std::min(kMaxAmps, vs / rs));
    r.amps = amps;
    // The voltage drops across the source resistance. For example, 12 V behind 0.1 Ω at 5 A gives
    // 11.5 V and 57.5 W.
    r.volts = vs - amps * rs;
    r.watts = r.volts * r.amps;
    return r;
}

std::optional<Answer> Simulator::fetchVolt(const Call&) {
    return Answer{fixed3(reading(currentChannel()).volts)};
}

std::optional<Answer> Simulator::fetchCurr(const Call&) {
    return Answer{fixed3(reading(currentChannel()).amps)};
}

std::optional<Answer> Simulator::fetchPow(const Call&) {
    return Answer{fixed3(reading(currentChannel()).watts)};
}

// One value per channel, each followed by ",".
std::optional<Answer> Simulator::fetchAllC(const Call&) {
    QByteArray out;
    for (int ch = 1; ch <= channelCount(); ++ch)
        out += fixed3(reading(ch).amps) + ',';
    return Answer{out};
}

std::optional<Answer> Simulator::fetchAllV(const Call&) {
    QByteArray out;
    for (int ch = 1; ch <= channelCount(); ++ch)
        out += fixed3(reading(ch).volts) + ',';
    return Answer{out};
}

} // namespace dovsim
