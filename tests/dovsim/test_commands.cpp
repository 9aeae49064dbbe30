// The command table: every setting of the panel's 61-entry table is stored per channel and
// answered by its query; header forms; the error queue; the readings.
#include "tools/dovsim/simulator.h"

#include <gtest/gtest.h>

using dovsim::Simulator;

namespace {

// Appends the LF terminator; several LF-separated commands may go in one call, and their replies
// come back concatenated in order, each ending in LF.
QByteArray ask(Simulator& sim, const QByteArray& command) {
    return sim.feed(command + "\n");
}

// entry and value are joined with nothing between them, so entries ending in a blank take a value,
// while entries such as ":MODE CV" already hold theirs and use an empty value.
struct TableCase {
    const char* entry;           // exactly as the panel's table holds it (trailing blanks included)
    const char* value;           // appended to the entry to set it
    const char* reply;           // what the query answers afterwards
    const char* query = nullptr; // when the query is not "entry trimmed + ?"
};

// The panel's table in its order; query-only entries are answered from a fresh load.
const TableCase kTable[] = {
    {":CHAN ", "2", "2"},
    {":MODE CCH", "", "CCH", ":MODE?"},
    {":MODE CCL", "", "CCL", ":MODE?"},
    {":MODE CV", "", "CV", ":MODE?"},
    {":MODE CRH", "", "CRH", ":MODE?"},
    {":MODE CRL", "", "CRL", ":MODE?"},
    {":MODE CCDH", "", "CCDH", ":Mode?"},
    {":MODE CCDL", "", "CCDL", ":Mode?"},
    {":MODE CRDH", "", "CRDH", ":Mode?"},
    {":MODE CRDL", "", "CRDL", ":Mode?"},
    {":CURR:STAT:L1 ", "2.5", "2.5"},
    {":CURR:STAT:L2 ", "1.25", "1.25"},
    {":CURR:STAT:RISE ", "0.5", "0.5"},
    {":CURR:STAT:FALL ", "0.25", "0.25"},
    {":CURR:DYN:L1 ", "3", "3"},
    {":CURR:DYN:L2 ", "0.75", "0.75"},
    {":CURR:DYN:RISE ", "2", "2"},
    {":CURR:DYN:FALL ", "1.5", "1.5"},
    {":CURR:DYN:T1 ", "0.5", "0.5"},
    {":CURR:DYN:T2 ", "10", "10"},
    {":VOLT:L1 ", "5.5", "5.5"},
    {":VOLT:L2 ", "6", "6"},
    {":VOLT:CURR ", "4", "4"},
    {":VOLT:MODE ", "FAST", "1"},
    {":RES:L1 ", "12", "12"},
    {":RES:L2 ", "24", "24"},
    {":RES:RISE ", "0.1", "0.1"},
    {":RES:FALL ", "0.2", "0.2"},
    {":RES:DYN:LOW:L1 ", "30", "30"},
    {":RES:DYN:LOW:L2 ", "60", "60"},
    {":RES:DYN:LOW:RISE  ", "0.3", "0.3"},
    {":RES:DYN:LOW:FALL  ", "0.4", "0.4"},
    {":RES:DYN:LOW:T1  ", "2", "2"},
    {":RES:DYN:LOW:T2  ", "3", "3"},
    {":CONF:PROT:CURR:LEV ", "50", "50"},
    {":CONF:PROT:VOLT:LEV ", "70", "70"},
    {":CONF:PROT:UVP:LEV ", "2.5", "2.5"},
    {":SPEC:VOLT:H ", "15", "15"},
    {":SPEC:VOLT:L ", "1", "1"},
    {":CONF:PROT:CURR:STAT ", "1", "1"},
    {":CONF:PROT:VOLT:STAT ", "1", "1"},
    {":SPEC:CURR:H ", "20", "20"},
    {":SPEC:CURR:L ", "0.5", "0.5"},
    {":SPEC:PASS ", "1", "1"},
    {":CONF:PROT:UVP:CLEAR ", "", "0"},
    {":CHAN?", "", "1"},
    {":MODE?", "", "CCH"},
    {":FETC:VOLT?", "", "12.000"},
    {":FETC:CURR?", "", "0.000"},
    {":FETC:POW?", "", "0.000"},
    {":LOAD ", "1", "1"},
    {":SYST:ERR?", "", "0,No Error"},
    {":SPEC:CURR:H ", "25", "25"},
    {":SPEC:PASS ", "0", "0"},
    {":CONF:VOLT:RANGE ", "L", "16"},
    {":CONF:VOLT:LAT ", "1", "1"},
    {":CONF:VOLT:ON ", "0.8", "0.8"},
    {":CURR:DYN:RISE?", "", "1"},
    {":CURR:DYN:FALL?", "", "1"},
    {":CURR:DYN:T1?", "", "1"},
    {":CURR:DYN:T2?", "", "1"},
};

} // namespace

// Each case gets a fresh Simulator, so no entry depends on an earlier one, and query-only entries
// show the defaults; a setting must produce no reply at all.
TEST(DovsimCommands, EveryTableEntryIsStoredAndAnsweredByItsQuery) {
    for (const TableCase& c : kTable) {
        SCOPED_TRACE(c.entry);
        Simulator sim;
        const QByteArray entry(c.entry);
        if (!entry.endsWith('?')) {
            EXPECT_EQ(ask(sim, entry + c.value), "");
        }
        // The query is the explicit one if given, else the entry itself when it already ends in
        // '?', else the trimmed entry plus '?': ":RES:DYN:LOW:T1  " with its two blanks becomes
        // ":RES:DYN:LOW:T1?".
        const QByteArray query = c.query               ? QByteArray(c.query)
                                 : entry.endsWith('?') ? entry
                                                       : entry.trimmed() + "?";
        // The reply need not echo what was sent: ":VOLT:MODE FAST" answers 1 and ":CONF:VOLT:RANGE
        // L" answers 16 on the default channel.
        EXPECT_EQ(ask(sim, query), QByteArray(c.reply) + "\n");
        // Every set and query must be accepted without queueing an error; on failure the queued
        // errors are printed joined by " | ".
        EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join(" | ").toStdString();
    }
}

TEST(DovsimCommands, ChoicesAndSpecialValues) {
    const struct {
        const char* set;
        const char* query;
        const char* reply;
    } cases[] = {
        {":CONF:PROT:UVP:LEV 3", ":CONF:PROT:UVP:LEV MIN\n:CONF:PROT:UVP:LEV?", "0"},
        {":CONF:VOLT:RANGE L", ":CONF:VOLT:RANGE H\n:CONF:VOLT:RANGE?", "80"},
        {":VOLT:MODE F", ":VOLT:MODE L\n:VOLT:MODE?", "0"},
        {":LOAD ON", ":LOAD?", "1"},
        {":LOAD 1", ":LOAD OFF\n:LOAD?", "0"},
        {":CURR:STAT:L1 2.50", ":CURR:STAT:L1?", "2.5"},
        {":CURR:STAT:L1 MAX", ":CURR:STAT:L1?", "60"},
        {":CURR:STAT:L1 2E-1", ":CURR:STAT:L1?", "0.2"},
    };
    // The query string may carry a second setting before the query, so the reply shows that the
    // later value wins: MIN gives 0 and H gives 80. Numbers are answered normalised, so 2.50 reads
    // 2.5, 2E-1 reads 0.2 and MAX reads 60.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        Simulator sim;
        ask(sim, c.set);
        EXPECT_EQ(ask(sim, c.query), QByteArray(c.reply) + "\n");
        EXPECT_TRUE(sim.errors().isEmpty());
    }
}

// The same range choices that answer 16 and 80 on channel 1 answer 125 and 500 on channel 3; the
// selected channel carries over between asks on one Simulator.
TEST(DovsimCommands, RangeQueryAnswersTheModulesVoltage) {
    Simulator sim; // channels 7363, 7363, 7341, 7341
    EXPECT_EQ(ask(sim, ":CHAN 3\n:CONF:VOLT:RANGE L\n:CONF:VOLT:RANGE?"), "125\n");
    EXPECT_EQ(ask(sim, ":CONF:VOLT:RANGE H\n:CONF:VOLT:RANGE?"), "500\n");
}

// Level and mode are stored per channel. Channel 2 still shows the default CCH after channel 1 was
// set to CV, and value() reads channel 2's stored text without changing the selected channel.
TEST(DovsimCommands, SettingsBelongToTheirChannel) {
    Simulator sim;
    ask(sim, ":CHAN 1\n:CURR:STAT:L1 2\n:MODE CV\n:CHAN 2\n:CURR:STAT:L1 7");
    EXPECT_EQ(ask(sim, ":CURR:STAT:L1?"), "7\n");
    EXPECT_EQ(ask(sim, ":MODE?"), "CCH\n");
    EXPECT_EQ(ask(sim, ":CHAN 1\n:CURR:STAT:L1?\n:MODE?"), "2\nCV\n");
    EXPECT_EQ(sim.value(":CURR:STAT:L1", 2), "7");
}

// Headers match in any case, in either the short form (CURR, POIN) or the long form (CURRENT,
// POINt), and leading blanks are skipped.
TEST(DovsimCommands, HeadersIgnoreCaseAndAcceptShortAndLongForms) {
    Simulator sim;
    EXPECT_EQ(ask(sim, ":mode crl\n:Mode?"), "CRL\n");
    EXPECT_EQ(ask(sim, ":CURRENT:STATIC:L1 3\n:curr:stat:l1?"), "3\n");
    EXPECT_EQ(ask(sim, ":SEQuence:EDIT:POINt 4\n:SEQuence:POINt:TIME 0.25\n:SEQ:POIN:TIME?"),
              "0.25\n");
    EXPECT_EQ(ask(sim, "*idn?"), "KX,DOV7315,SN000001,1.02.5\n");
    EXPECT_EQ(ask(sim, "  *RDT?"), "7363,7363,7341,7341,0,0,0,0\n"); // leading blanks
    EXPECT_TRUE(sim.errors().isEmpty());
    // CURRE is longer than the short form but not the whole long form, so it queues -113.
    ask(sim, ":CURRE:STAT:L1 1"); // neither short nor long form
    EXPECT_EQ(sim.errors(), QStringList{"-113,Undefined header"});
}

// A bad command is answered with nothing and only queues an error; each :SYST:ERR? pops the oldest
// error, and "0,No Error" follows once the queue is empty.
TEST(DovsimCommands, ErrorsAreQueuedOldestFirstAndLoseNoState) {
    Simulator sim;
    ask(sim, ":CURR:STAT:L1 2");
    const struct {
        const char* command;
        const char* error;
    } bad[] = {
        {":BOGUS 1", "-113,Undefined header"},
        {":FETC:VOLT 1", "-113,Undefined header"}, // a query-only header as a setting
        {":CURR:STAT:L1 abc", "-104,Data type error"},
        {":CURR:STAT:L1 99", "-224,Illegal parameter value"},
        {":CURR:STAT:L1", "-109,Missing parameter"},
        {":MODE CX", "-224,Illegal parameter value"},
        {":CHAN 5", "-224,Illegal parameter value"}, // four channels
        {":SEQ:REP 1.5", "-224,Illegal parameter value"},
        {":SYST:SET 12", "-161,Invalid block data"},
    };
    for (const auto& b : bad)
        EXPECT_EQ(ask(sim, b.command), "") << b.command;
    for (const auto& b : bad)
        EXPECT_EQ(ask(sim, ":SYST:ERR?"), QByteArray(b.error) + "\n") << b.command;
    EXPECT_EQ(ask(sim, ":SYST:ERR?"), "0,No Error\n");
    // The earlier good level of 2, channel 1 and mode CCH survive all nine refusals, including an
    // out-of-range level of 99 and a fifth channel.
    EXPECT_EQ(ask(sim, ":CURR:STAT:L1?\n:CHAN?\n:MODE?"), "2\n1\nCCH\n");
}

// 25 bad commands leave only 20 entries, the last of them being the overflow marker; *CLS empties
// the queue.
TEST(DovsimCommands, ErrorQueueOverflowAndClear) {
    Simulator sim;
    for (int i = 0; i < 25; ++i)
        ask(sim, ":NOPE");
    ASSERT_EQ(sim.errors().size(), 20);
    EXPECT_EQ(sim.errors().last(), "-350,Queue overflow");
    ask(sim, "*CLS");
    EXPECT_EQ(ask(sim, ":SYST:ERR?"), "0,No Error\n");
}

// *RST returns the channel to 1, the mode to CCH and the load to off, even with channel 2
// selected.
TEST(DovsimCommands, ResetRestoresDefaults) {
    Simulator sim;
    ask(sim, ":CHAN 2\n:MODE CV\n:LOAD 1\n:CONF:PAR:UNIT 1\n*RST");
    EXPECT_EQ(ask(sim, ":CHAN?\n:MODE?\n:LOAD?"), "1\nCCH\n0\n");
}

// Every case fits a 12 V source that drops 0.05 V per amp: at 2 A it reads 11.900 and 23.800 W.
// CCDL draws the mean of its levels 1 and 3, CRH draws 11.9/5.95 = 2 A, and CV holding 5 V is
// capped at its 4 A limit, giving 11.8 V and 47.2 W. With an on-voltage of 13 V, above the source,
// the load draws nothing.
TEST(DovsimCommands, ReadingsFollowModeLevelAndLoad) {
    const struct {
        const char* setup;
        const char* volts;
        const char* amps;
        const char* watts;
    } cases[] = {
        {":MODE CCH\n:CURR:STAT:L1 2", "12.000", "0.000", "0.000"}, // load off
        {":MODE CCH\n:CURR:STAT:L1 2\n:LOAD 1", "11.900", "2.000", "23.800"},
        {":MODE CCDL\n:CURR:DYN:L1 1\n:CURR:DYN:L2 3\n:LOAD 1", "11.900", "2.000", "23.800"},
        {":MODE CRH\n:RES:L1 5.95\n:LOAD 1", "11.900", "2.000", "23.800"},
        {":MODE CV\n:VOLT:L1 11.9\n:VOLT:CURR 10\n:LOAD 1", "11.900", "2.000", "23.800"},
        {":MODE CV\n:VOLT:L1 5\n:VOLT:CURR 4\n:LOAD 1", "11.800", "4.000", "47.200"}, // limit
        {":MODE CCH\n:CURR:STAT:L1 2\n:CONF:VOLT:ON 13\n:LOAD 1", "12.000", "0.000", "0.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        Simulator sim;
        ask(sim, c.setup);
        EXPECT_EQ(ask(sim, ":FETC:VOLT?\n:FETC:CURR?\n:FETC:POW?"),
                  QByteArray(c.volts) + "\n" + c.amps + "\n" + c.watts + "\n");
    }
}

// Each of the four channels is followed by a comma, the last one included. Channel 3's 24 V source
// with 0.05 drop reads 24 − 0.05 × 2.5 = 23.875 V, channel 1 at 1 A reads 11.950, and unloaded
// channels read 12.000.
TEST(DovsimCommands, AllChannelReadingsEndWithASeparator) {
    Simulator sim;
    sim.setSource(3, 24.0, 0.05);
    ask(sim, ":CHAN 1\n:CURR:STAT:L1 1\n:LOAD 1\n:CHAN 3\n:CURR:STAT:L1 2.5\n:LOAD 1");
    EXPECT_EQ(ask(sim, ":FETC:ALLC?"), "1.000,0.000,2.500,0.000,\n");
    EXPECT_EQ(ask(sim, ":FETC:ALLV?"), "11.950,12.000,23.875,12.000,\n");
}
