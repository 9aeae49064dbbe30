#pragma once
// The simulated DOV mainframe: SCPI commands in, replies out, state kept per channel. It does
// no I/O itself; the links (tcplink, ptylink) and the in-process feed() hand it bytes. One
// thread: every call on the thread that owns it.
#include "tools/dovsim/framer.h"
#include "tools/dovsim/images.h"
#include "tools/dovsim/options.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace dovsim {

class Simulator;

// What a command carries besides its header.
struct Call {
    QString param; // parameter text, trimmed; for a typed setting its normalised value
    QByteArray block;
    bool hasBlock = false;
};

// A query's answer: text (sent with LF) or the data of a definite-length block.
struct Answer {
    QByteArray data;
    bool block = false;
};

// The command knowledge, as data: one entry per header.
enum class Kind {
    Number,  // a decimal number within [min, max]; MIN, MAX and DEF accepted
    Integer, // a whole number within [min, max]
    Flag,    // 0, 1, OFF, ON
    Choice,  // one of `choices`: "A,A2=stored|B=stored|C" (tokens accepted, value stored)
    Action,  // a command without a stored value; its query answers `init`
    Query,   // a query only
    Block,   // a command that carries a definite-length block
};
enum class Scope { Global, Channel, Point };

struct Entry {
    const char* header; // SCPI mnemonics: upper case is the short form, e.g. ":CURRent:STATic:L1"
    Kind kind;
    Scope scope;
    const char* init; // default value, as stored
    double min = 0;
    double max = 0;
    const char* choices = nullptr;
    void (Simulator::*set)(const Call&) = nullptr; // special behaviour of a setting
    std::optional<Answer> (Simulator::*query)(const Call&) = nullptr; // special reply
};

class Simulator {
  public:
    explicit Simulator(const Options& options = {});

    // In-process link: bytes as they would arrive on the wire in, reply bytes out.
    QByteArray feed(const QByteArray& bytes);

    // The stream of one link: runs the commands that the bytes complete. `close` asks the link
    // to drop the connection (fault knob).
    struct Output {
        QByteArray bytes;
        bool close = false;
        Babble babble; // bytes > 0: the link is to babble after the bytes (fault knob)
    };
    Output receive(Framer& framer, const QByteArray& bytes);

    // One complete command. Returns the reply bytes (LF included), empty when none.
    QByteArray execute(const Command& command);
    QByteArray execute(const QByteArray& text);

    // Faults, command log, trace of the traffic (for --verbose).
    void setFaults(const Faults& faults) { m_faults = faults; }
    Faults faults() const { return m_faults; }
    QStringList commands() const { return m_log; }
    void clearCommands() { m_log.clear(); }
    void setTrace(std::function<void(const QString&)> trace) { m_trace = std::move(trace); }

    // State, for tests and fixtures.
    const Options& options() const { return m_options; }
    int channelCount() const { return int(m_channels.size()); }
    QString channelModel(int channel) const;
    int currentChannel() const;
    // A stored setting by header in any accepted form (":CURR:STAT:L1"); channel 0 = current;
    // for point settings `channel` is the point number. Empty for an unknown header.
    QString value(const QString& header, int channel = 0) const;
    bool setValue(const QString& header, const QString& value, int channel = 0);
    QStringList errors() const { return m_errors; } // oldest first, "code,text"
    void pushError(int code, const QString& text);
    QString channelList() const;      // what ":CHAN? LIST" answers
    int groupSize(int channel) const; // n for a group master, 1 otherwise
    QByteArray systemImage() const { return m_system; }
    void setSystemImage(const QByteArray& image) { m_system = image; }
    QByteArray presetImage() const { return m_preset; }
    void setPresetImage(const QByteArray& image) { m_preset = image; }
    SequenceSpec sequence() const; // the stored sequence (120 points)
    void setSequence(const SequenceSpec& spec);
    QStringList screenLines() const; // what the screen shows
    void reset();                    // *RST: every setting back to its default

    // The load's readings of a channel: an external source of `sourceVolts` behind
    // `sourceOhms` (12 V, 0.05 ohm by default) feeds the channel.
    struct Reading {
        double volts = 0;
        double amps = 0;
        double watts = 0;
    };
    Reading reading(int channel) const;
    void setSource(int channel, double volts, double ohms);

    static const QVector<Entry>& table();
    static const Entry* find(const QString& header);

  private:
    struct Channel {
        QString model;
        QHash<QString, QString> values;
        int unit = 1; // channels in the group that this channel is master of
        double sourceVolts = 12.0;
        double sourceOhms = 0.05;
    };

    std::optional<Answer> answer(const Entry& e, const Call& call);
    void apply(const Entry& e, Call call);
    QString* slot(const Entry& e, int index);
    const QString* slot(const Entry& e, int index) const;
    double number(const char* header, int channel) const;
    QByteArray finishBlock(QByteArray data);
    void log(const Command& command);

    // Special behaviour (handlers.cpp, measure.cpp).
    void selectChannel(const Call&);
    void setUnit(const Call&);
    void clearErrors(const Call&);
    void resetAll(const Call&);
    void storeSystem(const Call&);
    void storePreset(const Call&);
    std::optional<Answer> channelQuery(const Call&);
    std::optional<Answer> unitQuery(const Call&);
    std::optional<Answer> idnQuery(const Call&);
    std::optional<Answer> rdtQuery(const Call&);
    std::optional<Answer> errorQuery(const Call&);
    std::optional<Answer> rangeQuery(const Call&);
    std::optional<Answer> fetchVolt(const Call&);
    std::optional<Answer> fetchCurr(const Call&);
    std::optional<Answer> fetchPow(const Call&);
    std::optional<Answer> fetchAllC(const Call&);
    std::optional<Answer> fetchAllV(const Call&);
    std::optional<Answer> sequenceFile(const Call&);
    std::optional<Answer> systemFile(const Call&);
    std::optional<Answer> presetFile(const Call&);
    std::optional<Answer> screenBmp(const Call&);
    std::optional<Answer> screenRaw(const Call&);

    Options m_options;
    Faults m_faults;
    Babble m_babble; // what the last reply asked the link to babble
    QVector<Channel> m_channels;
    QHash<QString, QString> m_global;
    QVector<QHash<QString, QString>> m_points; // 120 sequence points
    QStringList m_errors;
    QStringList m_log;
    QByteArray m_system;
    QByteArray m_preset;
    Framer m_feedFramer;
    std::function<void(const QString&)> m_trace;
};

} // namespace dovsim
