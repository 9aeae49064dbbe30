// The load's command set as data: header, kind, scope, default, limits, choices and, for the
// few commands that do more than store a value, the member that does it.
#include "tools/dovsim/simulator.h"

#include <QRegularExpression>

namespace dovsim {

namespace {

using S = Simulator;
// One-letter names for the scopes, so that the table rows stay short.
constexpr Scope G = Scope::Global;
constexpr Scope C = Scope::Channel;
constexpr Scope P = Scope::Point;

// '|' separates the choices. In kLowHigh each choice lists its accepted spellings before '=' and
// the value they stand for after it; the plain kModes choices have no '='.
constexpr const char* kModes = "CCH|CCL|CV|CRH|CRL|CCDH|CCDL|CRDH|CRDL";
constexpr const char* kLowHigh = "L,LOW=L|H,HIGH=H";

// Does one received node (upper case) match a mnemonic such as "CURRent"?
bool nodeMatches(const QString& node, const QString& mnemonic) {
    // The short form is the leading run of characters that are not lower case. "CURRent" gives
    // "CURR", so "CURR" and "CURRENT" match but "CURRE" does not. "*IDN" and "L1" have no lower
    // case, so only the full text matches. The node must already be upper case, as find makes it.
    int shortLen = 0;
    while (shortLen < mnemonic.size() && !mnemonic[shortLen].isLower())
        ++shortLen;
    return node == mnemonic.left(shortLen) || node == mnemonic.toUpper();
}

} // namespace

// A function-local static, so the table is built once on first use. Fields by position are the
// header, kind, scope, default, lower and upper limit, choices, the member run to set a value, and
// the member that answers a query; rows that stop early leave the remaining fields at their
// defaults.
const QVector<Entry>& Simulator::table() {
    // clang-format off
    static const QVector<Entry> t = {
        // identification, status, channels
        {"*IDN", Kind::Query, G, "", 0, 0, nullptr, nullptr, &S::idnQuery},
        {"*RDT", Kind::Query, G, "", 0, 0, nullptr, nullptr, &S::rdtQuery},
        {"*CLS", Kind::Action, G, "0", 0, 0, nullptr, &S::clearErrors},
        {"*RST", Kind::Action, G, "0", 0, 0, nullptr, &S::resetAll},
        {":SYSTem:ERRor", Kind::Query, G, "", 0, 0, nullptr, nullptr, &S::errorQuery},
        {":CHANnel", Kind::Integer, G, "1", 1, 8, nullptr, &S::selectChannel, &S::channelQuery},
        {":CHANnel:DISPlay", Kind::Integer, G, "1", 1, 8},
        {":SHOW", Kind::Choice, G, "VI", 0, 0, "VI|VW|IW|S"},
        {":CONFigure:PARallel:UNIT", Kind::Integer, C, "1", 1, 8, nullptr, &S::setUnit,
         &S::unitQuery},
        {":CONFigure:PARallel:MODE", Kind::Choice, C, "PARALLEL", 0, 0,
         "0,SYNC=SYNC|1,PAR,PARALLEL=PARALLEL"},
        // mode and levels of the current channel
        {":MODE", Kind::Choice, C, "CCH", 0, 0, kModes},
        {":CURRent:STATic:L1", Kind::Number, C, "1", 0, 60},
        {":CURRent:STATic:L2", Kind::Number, C, "0", 0, 60},
        {":CURRent:STATic:RISE", Kind::Number, C, "1", 0.0001, 10},
        {":CURRent:STATic:FALL", Kind::Number, C, "1", 0.0001, 10},
        {":CURRent:DYNamic:L1", Kind::Number, C, "1", 0, 60},
        {":CURRent:DYNamic:L2", Kind::Number, C, "0", 0, 60},
        {":CURRent:DYNamic:RISE", Kind::Number, C, "1", 0.0001, 10},
        {":CURRent:DYNamic:FALL", Kind::Number, C, "1", 0.0001, 10},
        {":CURRent:DYNamic:T1", Kind::Number, C, "1", 0.01, 30000},
        {":CURRent:DYNamic:T2", Kind::Number, C, "1", 0.01, 30000},
        {":VOLTage:L1", Kind::Number, C, "5", 0, 80},
        {":VOLTage:L2", Kind::Number, C, "0", 0, 80},
        {":VOLTage:CURRent", Kind::Number, C, "10", 0, 60},
        {":VOLTage:MODE", Kind::Choice, C, "0", 0, 0, "L,LOW,SLOW,0=0|F,FAST,H,HIGH,1=1"},
        {":RESistance:L1", Kind::Number, C, "100", 0.01, 100000},
        {":RESistance:L2", Kind::Number, C, "100", 0.01, 100000},
        {":RESistance:RISE", Kind::Number, C, "1", 0.0001, 10},
        {":RESistance:FALL", Kind::Number, C, "1", 0.0001, 10},
        {":RESistance:DYNamic:LOW:L1", Kind::Number, C, "100", 0.01, 100000},
        {":RESistance:DYNamic:LOW:L2", Kind::Number, C, "200", 0.01, 100000},
        {":RESistance:DYNamic:LOW:RISE", Kind::Number, C, "1", 0.0001, 10},
        {":RESistance:DYNamic:LOW:FALL", Kind::Number, C, "1", 0.0001, 10},
        {":RESistance:DYNamic:LOW:T1", Kind::Number, C, "1", 0.01, 30000},
        {":RESistance:DYNamic:LOW:T2", Kind::Number, C, "1", 0.01, 30000},
        // protections, Go/NoGo, range, VON
        {":CONFigure:PROTection:CURRent:LEVel", Kind::Number, C, "60", 0, 66},
        {":CONFigure:PROTection:VOLTage:LEVel", Kind::Number, C, "82", 0, 88},
        {":CONFigure:PROTection:UVP:LEVel", Kind::Number, C, "0", 0, 80},
        {":CONFigure:PROTection:UVP:CLEar", Kind::Action, C, "0"},
        {":CONFigure:PROTection:CURRent:STATe", Kind::Flag, C, "0"},
        {":CONFigure:PROTection:VOLTage:STATe", Kind::Flag, C, "0"},
        {":SPECification:VOLTage:H", Kind::Number, C, "80", 0, 80},
        {":SPECification:VOLTage:L", Kind::Number, C, "0", 0, 80},
        {":SPECification:CURRent:H", Kind::Number, C, "60", 0, 60},
        {":SPECification:CURRent:L", Kind::Number, C, "0", 0, 60},
        {":SPECification:PASS", Kind::Flag, C, "0"},
        {":CONFigure:VOLTage:RANGe", Kind::Choice, C, "H", 0, 0, kLowHigh, nullptr, &S::rangeQuery},
        {":CONFigure:VOLTage:LATch", Kind::Flag, C, "0"},
        {":CONFigure:VOLTage:ON", Kind::Number, C, "0", 0, 80},
        // load and readings
        {":LOAD", Kind::Flag, C, "0"},
        {":FETCh:VOLTage", Kind::Query, C, "", 0, 0, nullptr, nullptr, &S::fetchVolt},
        {":FETCh:CURRent", Kind::Query, C, "", 0, 0, nullptr, nullptr, &S::fetchCurr},
        {":FETCh:POWer", Kind::Query, C, "", 0, 0, nullptr, nullptr, &S::fetchPow},
        {":FETCh:ALLC", Kind::Query, G, "", 0, 0, nullptr, nullptr, &S::fetchAllC},
        {":FETCh:ALLV", Kind::Query, G, "", 0, 0, nullptr, nullptr, &S::fetchAllV},
        // sequence (Point: the point chosen with :SEQ:EDIT:POIN)
        {":SEQuence:VOLTage:RANGe", Kind::Choice, G, "H", 0, 0, kLowHigh},
        {":SEQuence:END:LOAD", Kind::Integer, G, "0", -32768, 32767},
        {":SEQuence:REPeat", Kind::Integer, G, "0", 0, 32767},
        {":SEQuence:LOOP:STARt", Kind::Integer, G, "1", 1, 120},
        {":SEQuence:END", Kind::Integer, G, "1", 1, 120},
        {":SEQuence:EDIT:POINt", Kind::Integer, G, "1", 1, 120},
        {":SEQuence:POINt:TIME", Kind::Number, P, "0", 0, 2000},
        {":SEQuence:POINt:CURRent", Kind::Number, P, "0", 0, 327},
        {":SEQuence:POINt:RISE", Kind::Number, P, "0", 0, 327},
        {":SEQuence:POINt:FALL", Kind::Number, P, "0", 0, 327},
        // binary files
        {":MEMory:FILE:SEQuence", Kind::Query, G, "", 0, 0, nullptr, nullptr, &S::sequenceFile},
        {":SYSTem:SET", Kind::Block, G, "", 0, 0, nullptr, &S::storeSystem, &S::systemFile},
        {":MEMory:FILE:PRESet", Kind::Block, G, "", 0, 0, nullptr, &S::storePreset, &S::presetFile},
        {":DISPlay:COLor", Kind::Query, G, "", 0, 0, nullptr, nullptr, &S::screenBmp},
        {":DISPlay:OUTPut", Kind::Query, G, "", 0, 0, nullptr, nullptr, &S::screenRaw},
    };
    // clang-format on
    return t;
}

// Normalises the header: trims it, upper-cases it, then drops one trailing '?' and one leading
// ':'. It splits on ':' and compares the node count first, so "SEQ:END" cannot match
// ":SEQuence:END:LOAD". Example: " :curr:stat:l1?" gives CURR, STAT and L1, which matches
// ":CURRent:STATic:L1". The table is scanned in order, the first match wins, and an unknown header
// gives nullptr.
const Entry* Simulator::find(const QString& header) {
    QString h = header.trimmed().toUpper();
    if (h.endsWith('?')) h.chop(1);
    if (h.startsWith(':')) h.remove(0, 1);
    const QStringList nodes = h.split(':');
    for (const Entry& e : table()) {
        QString pattern = QString::fromLatin1(e.header);
        if (pattern.startsWith(':')) pattern.remove(0, 1);
        const QStringList mnemonics = pattern.split(':');
        if (mnemonics.size() != nodes.size()) continue;
        bool ok = true;
        for (int i = 0; ok && i < nodes.size(); ++i)
            ok = nodeMatches(nodes[i], mnemonics[i]);
        if (ok) return &e;
    }
    return nullptr;
}

} // namespace dovsim
