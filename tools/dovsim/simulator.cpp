/*
 * Runs SCPI commands against a table-driven model of the load. Bytes pass through a Framer into
 * Commands. execute splits each into a header and a parameter and looks the header up with find. A
 * setting goes to apply, which checks and normalises the parameter by Kind, then either calls the
 * entry's special handler or stores the text in a slot. A query goes to answer, and the reply is
 * framed as LF-terminated text or a block before the fault knobs in m_faults can alter it. All
 * state is text in three places: m_global, one hash per channel and one hash per sequence point.
 * reset rebuilds every one of them from the table.
 */
#include "tools/dovsim/simulator.h"

#include "tools/dovsim/block.h"

#include <QRegularExpression>
#include <cmath>

namespace dovsim {

namespace {

// Cap on the error queue; pushError keeps it at this size once it is full.
constexpr int kMaxErrors = 20;

// Twelve significant digits in 'g' form, which drops trailing zeros: 2.50 is stored as "2.5" and
// 3.0 as "3".
QString formatNumber(double v) {
    return QString::number(v, 'g', 12);
}

// Reads a SCPI numeric parameter (MIN, MAX and DEF included). nullopt when it is no number.
std::optional<double> parseNumber(const QString& p, const Entry& e) {
    const QString u = p.toUpper();
    if (u == "MIN" || u == "MINIMUM") return e.min;
    if (u == "MAX" || u == "MAXIMUM") return e.max;
    if (u == "DEF" || u == "DEFAULT") return QString::fromLatin1(e.init).toDouble();
    bool ok = false;
    const double v = p.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Finds the stored value for a Choice parameter: "L,LOW=L|H,HIGH=H".
std::optional<QString> parseChoice(const QString& p, const char* choices) {
    const QString u = p.toUpper();
    for (const QString& alt : QString::fromLatin1(choices).split('|')) {
        const int eq = alt.indexOf('=');
        const QStringList tokens = alt.left(eq < 0 ? alt.size() : eq).split(',');
        if (tokens.contains(u)) return eq < 0 ? tokens.first() : alt.mid(eq + 1);
    }
    return std::nullopt;
}

} // namespace

Simulator::Simulator(const Options& options) : m_options(options) {
    // Models "0" or blank are skipped and at most 8 channels are made. Channel numbers therefore
    // follow the order of the accepted models, not their positions in the option list.
    for (const QString& model : m_options.rdt) {
        const QString m = model.trimmed();
        if (m != "0" && !m.isEmpty() && m_channels.size() < 8)
            m_channels.append(Channel{m, {}, 1, 12.0, 0.05});
    }
    // Must precede reset, which writes defaults into every existing point and then the default
    // sequence.
    m_points.resize(120);
    reset();
    m_system = makeSystemImage(defaultSystem());
    m_preset = makePresetImage();
}

// Clearing the hashes before refilling them means keys outside the table do not survive a reset.
void Simulator::reset() {
    m_global.clear();
    for (Channel& c : m_channels) {
        c.values.clear();
        c.unit = 1;
    }
    for (auto& p : m_points)
        p.clear();
    for (const Entry& e : table()) {
        // These kinds store nothing, so slot finds no key for them and returns nullptr.
        if (e.kind == Kind::Query || e.kind == Kind::Block || e.kind == Kind::Action) continue;
        const QString key = QString::fromLatin1(e.header);
        const QString init = QString::fromLatin1(e.init);
        if (e.scope == Scope::Global)
            m_global[key] = init;
        else if (e.scope == Scope::Channel)
            for (Channel& c : m_channels)
                c.values[key] = init;
        else
            for (auto& p : m_points)
                p[key] = init;
    }
    // Runs last so the default sequence overrides the table's init values for the sequence keys.
    setSequence(defaultSequence());
}

// Uses its own framer, so split input accumulates across calls. Any close request or babble from
// receive is dropped.
QByteArray Simulator::feed(const QByteArray& bytes) {
    return receive(m_feedFramer, bytes).bytes;
}

Simulator::Output Simulator::receive(Framer& framer, const QByteArray& bytes) {
    Output out;
    for (const Command& c : framer.push(bytes)) {
        // The flag is read before execute. The command it catches still runs and changes state,
        // but its reply is dropped, later commands in the same bytes are skipped, and the framer's
        // partial input is discarded.
        const bool closeNow = m_faults.closeAfterNextCommand;
        const QByteArray reply = execute(c);
        if (closeNow) {
            m_faults.closeAfterNextCommand = false;
            out.close = true;
            framer.reset();
            if (m_trace) m_trace("  link closed (fault)");
            break;
        }
        out.bytes += reply;
    }
    // The swap hands the babble to the link once and leaves m_babble holding the
    // default-constructed Babble from out.
    if (m_babble.bytes > 0) std::swap(out.babble, m_babble);
    return out;
}

// Wraps bare text in a Command without a block or overflow, so it is logged and run like framed
// input.
QByteArray Simulator::execute(const QByteArray& text) {
    Command c;
    c.text = text;
    return execute(c);
}

void Simulator::log(const Command& command) {
    QString entry;
    if (command.overflow)
        entry = QStringLiteral("<overflow>");
    else if (command.hasBlock)
        entry = QString::fromLatin1(command.text).trimmed() +
                QStringLiteral(" <block %1 bytes>").arg(command.block.size());
    else
        entry = QString::fromLatin1(command.text);
    m_log.append(entry);
    if (m_trace) m_trace("> " + entry);
}

QByteArray Simulator::execute(const Command& command) {
    log(command);
    if (command.overflow) {
        pushError(-223, "Too much data");
        return {};
    }
    const QString text = QString::fromLatin1(command.text).trimmed();
    // Splits at the first whitespace character. ":CURR:STAT:L1  2.5" gives header ":CURR:STAT:L1"
    // and param "2.5"; a query keeps its '?' in the header passed to find.
    const int space = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
    QString header = space < 0 ? text : text.left(space);
    Call call;
    call.param = space < 0 ? QString() : text.mid(space + 1).trimmed();
    call.block = command.block;
    call.hasBlock = command.hasBlock;
    const bool query = header.endsWith('?');
    const Entry* e = find(header);
    if (!e) {
        pushError(-113, "Undefined header");
        return {};
    }
    if (!query) {
        apply(*e, call);
        return {};
    }
    const std::optional<Answer> a = answer(*e, call);
    // answer runs even under the silent fault, so any effect it has still happens; only the reply
    // is withheld.
    if (!a || m_faults.silent) return {};
    QByteArray reply;
    if (a->block) {
        reply = finishBlock(a->data);
    } else {
        reply = a->data + '\n';
    }
    reply = applyStreamFaults(m_faults.stream, reply, a->block, &m_babble);
    // The trace shows the answer before block framing and stream faults.
    if (m_trace)
        m_trace("< " + (a->block ? QStringLiteral("<block %1 bytes>").arg(a->data.size())
                                 : QString::fromLatin1(a->data)));
    return reply;
}

// cutBlockAfter is one-shot. The block header length is full minus data, and header plus the first
// keep data bytes are sent without the trailing LF. If the cut exceeds the data size, the whole
// block still goes out without its LF.
QByteArray Simulator::finishBlock(QByteArray data) {
    if (m_faults.cutBlockAfter >= 0) {
        const QByteArray full = makeBlock(data);
        const int header = int(full.size() - data.size());
        const int keep = qMin(m_faults.cutBlockAfter, int(data.size()));
        m_faults.cutBlockAfter = -1;
        return full.left(header + keep);
    }
    return makeBlock(data) + '\n';
}

// A special query handler takes priority. A block command without one has no query form, an action
// answers its init text, and any other entry answers its stored text, or nothing if no slot
// exists.
std::optional<Answer> Simulator::answer(const Entry& e, const Call& call) {
    if (e.query) return (this->*e.query)(call);
    if (e.kind == Kind::Block) return std::nullopt;
    if (e.kind == Kind::Action) return Answer{QByteArray(e.init)};
    const QString* v = slot(e, 0);
    return v ? std::optional<Answer>(Answer{v->toLatin1()}) : std::nullopt;
}

// call is taken by value so the normalised param can replace the raw text before it is stored or
// handed to the set handler.
void Simulator::apply(const Entry& e, Call call) {
    if (e.kind == Kind::Query) {
        pushError(-113, "Undefined header");
        return;
    }
    if (e.kind == Kind::Block) {
        if (!call.hasBlock) {
            pushError(-161, "Invalid block data");
            return;
        }
        (this->*e.set)(call);
        return;
    }
    // Actions skip parameter checks entirely, so any parameter after an action header is ignored.
    if (e.kind != Kind::Action) {
        if (call.param.isEmpty()) {
            pushError(-109, "Missing parameter");
            return;
        }
        if (e.kind == Kind::Choice) {
            const auto v = parseChoice(call.param, e.choices);
            if (!v) {
                pushError(-224, "Illegal parameter value");
                return;
            }
            call.param = *v;
        } else if (e.kind == Kind::Flag) {
            const QString u = call.param.toUpper();
            bool ok = false;
            const double d = call.param.toDouble(&ok);
            // Numbers are rounded: "0.4" becomes "0" and "0.6" becomes "1". "ON" and "OFF" match
            // case-insensitively, and any other text is a type error.
            if (u == "ON" || (ok && std::lround(d) != 0))
                call.param = "1";
            else if (u == "OFF" || ok)
                call.param = "0";
            else {
                pushError(-104, "Data type error");
                return;
            }
        } else {
            const auto v = parseNumber(call.param, e);
            if (!v) {
                pushError(-104, "Data type error");
                return;
            }
            // Both tolerances absorb decimal parsing error. "2.0000000001" counts as whole and is
            // stored as "2", while a value just 1e-13 past max still passes the range check.
            const bool whole = std::abs(*v - std::round(*v)) < 1e-9;
            if (*v < e.min - 1e-12 || *v > e.max + 1e-12 || (e.kind == Kind::Integer && !whole)) {
                pushError(-224, "Illegal parameter value");
                return;
            }
            call.param = e.kind == Kind::Integer ? QString::number(qRound64(*v)) : formatNumber(*v);
        }
    }
    // The handler receives the already-normalised param and does its own storing.
    if (e.set) {
        (this->*e.set)(call);
        return;
    }
    // Stores into the current channel or edit point. If that slot does not exist, for example
    // because the current channel is out of range, the setting is silently dropped with no error.
    if (QString* v = slot(e, 0))
        *v = e.kind == Kind::Action ? QString::fromLatin1(e.init) : call.param;
}

QString* Simulator::slot(const Entry& e, int index) {
    // The const_cast is sound because this overload is reached only through a non-const Simulator.
    return const_cast<QString*>(static_cast<const Simulator*>(this)->slot(e, index));
}

// index > 0 picks a channel or point directly, and 0 uses ":CHANnel" or ":SEQuence:EDIT:POINt".
// Keys are the table's canonical headers, so any accepted spelling of a header reaches the same
// value.
const QString* Simulator::slot(const Entry& e, int index) const {
    const QString key = QString::fromLatin1(e.header);
    const QHash<QString, QString>* values = nullptr;
    if (e.scope == Scope::Global) {
        values = &m_global;
    } else if (e.scope == Scope::Channel) {
        const int ch = index > 0 ? index : currentChannel();
        // For example, index 0 with ":CHANnel" set to 3 and only two channels gives nullptr.
        if (ch < 1 || ch > m_channels.size()) return nullptr;
        values = &m_channels[ch - 1].values;
    } else {
        const int p = index > 0 ? index : m_global.value(":SEQuence:EDIT:POINt").toInt();
        if (p < 1 || p > m_points.size()) return nullptr;
        values = &m_points[p - 1];
    }
    const auto it = values->constFind(key);
    return it == values->constEnd() ? nullptr : &it.value();
}

QString Simulator::value(const QString& header, int channel) const {
    const Entry* e = find(header);
    const QString* v = e ? slot(*e, channel) : nullptr;
    // An unknown header or a missing slot both yield an empty string.
    return v ? *v : QString();
}

// Bypasses the Kind checks and set handlers and writes the text as given; it returns false only
// when no slot exists.
bool Simulator::setValue(const QString& header, const QString& value, int channel) {
    const Entry* e = find(header);
    QString* v = e ? slot(*e, channel) : nullptr;
    if (!v) return false;
    *v = value;
    return true;
}

double Simulator::number(const char* header, int channel) const {
    return value(QString::fromLatin1(header), channel).toDouble();
}

int Simulator::currentChannel() const {
    // Falls back to channel 1 only while ":CHANnel" is absent from m_global.
    return m_global.value(":CHANnel", "1").toInt();
}

QString Simulator::channelModel(int channel) const {
    return channel >= 1 && channel <= m_channels.size() ? m_channels[channel - 1].model : QString();
}

void Simulator::pushError(int code, const QString& text) {
    // When the queue is full, the newest entry becomes the overflow error and the new error is
    // dropped, so the oldest 19 errors are kept and no trace is emitted.
    if (m_errors.size() >= kMaxErrors) {
        m_errors.last() = "-350,Queue overflow";
        return;
    }
    m_errors.append(QString::number(code) + "," + text);
    if (m_trace) m_trace("  error " + m_errors.last());
}

SequenceSpec Simulator::sequence() const {
    SequenceSpec s;
    // Only "L" maps to range 0; any other stored text maps to 1. Missing or non-numeric values
    // read as 0 in the fields below.
    s.voltRange = m_global.value(":SEQuence:VOLTage:RANGe") == "L" ? 0 : 1;
    s.endValue = qint16(m_global.value(":SEQuence:END:LOAD").toInt());
    s.repeat = qint16(m_global.value(":SEQuence:REPeat").toInt());
    s.loopStart = m_global.value(":SEQuence:LOOP:STARt").toInt();
    s.loopEnd = m_global.value(":SEQuence:END").toInt();
    for (const auto& p : m_points)
        s.points.append(SequencePoint{p.value(":SEQuence:POINt:TIME").toDouble(),
                                      p.value(":SEQuence:POINt:CURRent").toDouble(),
                                      p.value(":SEQuence:POINt:RISE").toDouble(),
                                      p.value(":SEQuence:POINt:FALL").toDouble()});
    return s;
}

// Points beyond spec.points get a default SequencePoint, and entries past the 120 stored points
// are ignored. The loop end is stored under ":SEQuence:END", matching sequence().
void Simulator::setSequence(const SequenceSpec& spec) {
    m_global[":SEQuence:VOLTage:RANGe"] = spec.voltRange ? "H" : "L";
    m_global[":SEQuence:END:LOAD"] = QString::number(spec.endValue);
    m_global[":SEQuence:REPeat"] = QString::number(spec.repeat);
    m_global[":SEQuence:LOOP:STARt"] = QString::number(spec.loopStart);
    m_global[":SEQuence:END"] = QString::number(spec.loopEnd);
    for (int i = 0; i < m_points.size(); ++i) {
        const SequencePoint pt = i < spec.points.size() ? spec.points[i] : SequencePoint{};
        m_points[i][":SEQuence:POINt:TIME"] = formatNumber(pt.seconds);
        m_points[i][":SEQuence:POINt:CURRent"] = formatNumber(pt.amps);
        m_points[i][":SEQuence:POINt:RISE"] = formatNumber(pt.rise);
        m_points[i][":SEQuence:POINt:FALL"] = formatNumber(pt.fall);
    }
}

} // namespace dovsim
