// Commands that do more than store a value: channels and groups, status, files, screen.
#include "tools/dovsim/block.h"
#include "tools/dovsim/screen.h"
#include "tools/dovsim/simulator.h"

namespace dovsim {

namespace {
bool groupable(const QString& model) {
    // Grouping is allowed by a substring match on the model name.
    return model.contains("7363") || model.contains("7364");
}
} // namespace

// --- channels and groups --------------------------------------------------------------------

void Simulator::selectChannel(const Call& call) {
    // A parameter that is not a number converts to 0, which falls below the range and is reported
    // as -224.
    const int ch = call.param.toInt();
    if (ch < 1 || ch > channelCount()) {
        pushError(-224, "Illegal parameter value");
        return;
    }
    // Stored as text in the global values, the same place ordinary settings live.
    m_global[":CHANnel"] = QString::number(ch);
}

std::optional<Answer> Simulator::channelQuery(const Call& call) {
    // No parameter answers the current channel, "LIST" in any case answers the group map, and
    // anything else queues -224 and gives no answer.
    if (call.param.isEmpty()) return Answer{QByteArray::number(currentChannel())};
    if (call.param.compare("LIST", Qt::CaseInsensitive) == 0)
        return Answer{channelList().toLatin1()};
    pushError(-224, "Illegal parameter value");
    return std::nullopt;
}

int Simulator::groupSize(int channel) const {
    // Out-of-range channels count as a group of 1.
    return channel >= 1 && channel <= channelCount() ? m_channels[channel - 1].unit : 1;
}

// Gives "1" for a channel that starts a group or stands alone and "0" for channels covered by an
// earlier master. With 4 channels and channel 1 of unit 2, the result is "1,0,1,1".
QString Simulator::channelList() const {
    QStringList entries;
    int groupEnd = 0; // last channel of the group being walked
    for (int ch = 1; ch <= channelCount(); ++ch) {
        if (ch <= groupEnd) {
            entries << "0";
            continue;
        }
        entries << "1";
        groupEnd = ch + m_channels[ch - 1].unit - 1;
    }
    return entries.join(',');
}

// :CONF:PAR:UNIT n on the current channel: it becomes the master of channels ch .. ch+n-1
// (n = 1 ungroups). Groups that overlap the new range are dissolved first. Only channels of
// the models 7363 and 7364 can be joined.
void Simulator::setUnit(const Call& call) {
    const int ch = currentChannel();
    const int n = call.param.toInt();
    const int last = ch + n - 1;
    // All checks come before any change, so a rejected call leaves every group as it was.
    if (last > channelCount()) {
        pushError(-224, "Illegal parameter value");
        return;
    }
    for (int c = ch; n > 1 && c <= last; ++c)
        if (!groupable(m_channels[c - 1].model)) {
            pushError(-224, "Illegal parameter value");
            return;
        }
    // Group m..end overlaps ch..last when m <= last and end >= ch. Example: channel 3 with unit 3
    // covers 3..5; setting unit 2 on channel 5 covers 5..6, and since 3 <= 6 and 5 >= 5, channel
    // 3's group is dissolved.
    for (int m = 1; m <= channelCount(); ++m) {
        const int end = m + m_channels[m - 1].unit - 1;
        if (m_channels[m - 1].unit > 1 && m <= last && end >= ch) m_channels[m - 1].unit = 1;
    }
    m_channels[ch - 1].unit = n;
}

std::optional<Answer> Simulator::unitQuery(const Call&) {
    return Answer{QByteArray::number(groupSize(currentChannel()))};
}

// --- identification and status --------------------------------------------------------------

std::optional<Answer> Simulator::idnQuery(const Call&) {
    return Answer{m_options.idn.toLatin1()};
}

std::optional<Answer> Simulator::rdtQuery(const Call&) {
    QStringList entries;
    // Each model name is trimmed, and the names are joined by commas.
    for (const QString& m : m_options.rdt)
        entries << m.trimmed();
    return Answer{entries.join(',').toLatin1()};
}

std::optional<Answer> Simulator::errorQuery(const Call&) {
    // Errors come out oldest first, one per query, and an empty queue answers "0,No Error".
    if (m_errors.isEmpty()) return Answer{"0,No Error"};
    return Answer{m_errors.takeFirst().toLatin1()};
}

void Simulator::clearErrors(const Call&) {
    m_errors.clear();
}

void Simulator::resetAll(const Call&) {
    reset();
}

// The range query answers the range's top voltage, which depends on the module.
std::optional<Answer> Simulator::rangeQuery(const Call&) {
    const int ch = currentChannel();
    // Example: a channel whose model starts with "7341", set to range L, answers 125; any other
    // model set to H answers 80.
    const bool low = value(":CONF:VOLT:RANGE", ch) == "L";
    const bool big = channelModel(ch).startsWith("7341"); // 125 V / 500 V modules
    const int volts = big ? (low ? 125 : 500) : (low ? 16 : 80);
    return Answer{QByteArray::number(volts)};
}

// --- binary files ---------------------------------------------------------------------------

namespace {
QByteArray spoiled(QByteArray image, bool spoil) {
    // The image is taken by value, so the stored copy stays intact. Byte 3 is raised by one
    // through quint8, so 255 wraps to 0, and images shorter than 4 bytes are returned unchanged.
    if (spoil && image.size() >= 4) image[3] = char(quint8(image[3]) + 1);
    return image;
}
} // namespace

std::optional<Answer> Simulator::sequenceFile(const Call&) {
    return Answer{spoiled(makeSequenceImage(sequence()), m_faults.spoilChecksum), true};
}

std::optional<Answer> Simulator::systemFile(const Call&) {
    return Answer{spoiled(m_system, m_faults.spoilChecksum), true};
}

void Simulator::storeSystem(const Call& call) {
    // A bad size or checksum queues -161 and keeps the image stored before.
    if (call.block.size() != kSystemImageSize || !checksumOk(call.block)) {
        pushError(-161, "Invalid block data");
        return;
    }
    m_system = call.block;
}

std::optional<Answer> Simulator::presetFile(const Call&) {
    return Answer{m_preset, true};
}

void Simulator::storePreset(const Call& call) {
    // Only the size is checked here; the content is not checked.
    if (call.block.size() != kPresetSize) {
        pushError(-161, "Invalid block data");
        return;
    }
    m_preset = call.block;
}

// --- screen ---------------------------------------------------------------------------------

QStringList Simulator::screenLines() const {
    // The first line is the second comma field of the identification string. Then there is one
    // line per channel with the mode left-aligned in four characters, so "CCH" with 5 V and 1 A
    // reads "CH1 CCH  5.000V 1.000A".
    QStringList lines{m_options.idn.section(',', 1, 1)};
    for (int ch = 1; ch <= channelCount(); ++ch) {
        const Reading r = reading(ch);
        lines << QStringLiteral("CH%1 %2 %3V %4A")
                     .arg(ch)
                     .arg(value(":MODE", ch), -4)
                     .arg(r.volts, 0, 'f', 3)
                     .arg(r.amps, 0, 'f', 3);
    }
    return lines;
}

std::optional<Answer> Simulator::screenBmp(const Call&) {
    // The current channel is passed zero-based.
    return Answer{makeScreenBmp(screenLines(), currentChannel() - 1), true};
}

std::optional<Answer> Simulator::screenRaw(const Call&) {
    return Answer{makeRawScreen(screenLines(), currentChannel() - 1), true};
}

} // namespace dovsim
