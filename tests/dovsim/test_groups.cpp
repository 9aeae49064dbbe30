// Channels, module models and parallel groups as ":CHAN? LIST" and "*RDT?" report them.
#include "tools/dovsim/simulator.h"

#include <gtest/gtest.h>

using dovsim::Options;
using dovsim::Simulator;

namespace {
// Drives a simulator with commands and checks how channels and parallel groups show in ":CHAN?
// LIST", "*RDT?" and the error queue. ask adds one LF, so LF-joined steps are fed as several
// commands in one call. models builds Options whose rdt list gives the module model for each slot.
// A channel reads 1 in the list when it stands alone or starts a group, and 0 when it is joined to
// the channel before it. For example, ":CHAN 1" then ":CONF:PAR:UNIT 3" gives "1,0,0,...".
QByteArray ask(Simulator& sim, const QByteArray& command) {
    return sim.feed(command + "\n");
}

Options models(const QStringList& rdt) {
    // Only the module list is set; every other option keeps its default.
    Options o;
    o.rdt = rdt;
    return o;
}
} // namespace

TEST(DovsimGroups, ChannelListEncodesGroups) {
    // Eight slots, of which the three "0" slots are empty, so the list has five entries.
    const QStringList five{"7363", "7363", "7364", "7364", "7363", "0", "0", "0"};
    const struct {
        const char* steps;
        const char* list;
    } cases[] = {
        {"", "1,1,1,1,1"},
        {":CHAN 1\n:CONF:PAR:UNIT 2", "1,0,1,1,1"},
        {":CHAN 1\n:CONF:PAR:UNIT 2\n:CHAN 3\n:CONF:PAR:UNIT 2", "1,0,1,0,1"},
        {":CHAN 1\n:CONF:PAR:UNIT 3\n:CHAN 4\n:CONF:PAR:UNIT 2", "1,0,0,1,0"},
        {":CHAN 2\n:CONF:PAR:UNIT 4", "1,1,0,0,0"},
        // ungrouping through the master, as the group frame's OK does
        {":CHAN 1\n:CONF:PAR:UNIT 3\n:CHAN 1\n:CONF:PAR:UNIT 1", "1,1,1,1,1"},
        // a new group dissolves the groups it overlaps
        {":CHAN 1\n:CONF:PAR:UNIT 2\n:CHAN 3\n:CONF:PAR:UNIT 2\n:CHAN 2\n:CONF:PAR:UNIT 2",
         "1,1,0,1,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        Simulator sim(models(five));
        // With no trailing LF on the steps, ask supplies one; for the empty case it feeds a lone
        // LF, which logs nothing.
        ask(sim, c.steps);
        EXPECT_EQ(ask(sim, ":CHAN? LIST"), QByteArray(c.list) + "\n");
        // On failure, the queued errors are shown in the message.
        EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join(" | ").toStdString();
    }
}

TEST(DovsimGroups, UnitCountAndRefusedGroups) {
    Simulator sim; // 7363, 7363, 7341, 7341
    // The unit count is reported for the current channel, which here is the master of the new
    // group.
    EXPECT_EQ(ask(sim, ":CHAN 1\n:CONF:PAR:UNIT 2\n:CONF:PAR:UNIT?"), "2\n");
    // 7341 channels cannot be joined; a group past the last channel is refused
    EXPECT_EQ(ask(sim, ":CHAN 3\n:CONF:PAR:UNIT 2\n:SYST:ERR?"), "-224,Illegal parameter value\n");
    // A group of 4 starting at channel 2 would reach channel 5, one past the four channels.
    EXPECT_EQ(ask(sim, ":CHAN 2\n:CONF:PAR:UNIT 4\n:SYST:ERR?"), "-224,Illegal parameter value\n");
    // The refused requests leave the first group as it was.
    EXPECT_EQ(ask(sim, ":CHAN? LIST"), "1,0,1,1\n");
    EXPECT_EQ(sim.groupSize(1), 2);
}

TEST(DovsimGroups, ParallelModeAndDisplayStyle) {
    Simulator sim;
    // The mode is set by number and read back as a word.
    EXPECT_EQ(ask(sim, ":CONF:PAR:MODE 0\n:CONF:PAR:MODE?"), "SYNC\n");
    EXPECT_EQ(ask(sim, ":CONF:PAR:MODE 1\n:CONF:PAR:MODE?"), "PARALLEL\n");
    EXPECT_EQ(ask(sim, ":SHOW VW\n:SHOW?"), "VW\n");
    // The unknown style keeps VW; the error is queued and read after the ":SHOW?" reply.
    EXPECT_EQ(ask(sim, ":SHOW XY\n:SHOW?\n:SYST:ERR?"), "VW\n-224,Illegal parameter value\n");
    EXPECT_EQ(ask(sim, ":CHAN:DISP 2\n:CHAN:DISP?"), "2\n");
}

TEST(DovsimGroups, ModulesByPositionNumberTheChannels) {
    // Channels are numbered by position among the slots that hold a module, so the 7341 in slot 3
    // becomes channel 2.
    Simulator sim(models({"7363", "0", "7341"}));
    EXPECT_EQ(ask(sim, "*RDT?"), "7363,0,7341\n");
    EXPECT_EQ(sim.channelCount(), 2);
    EXPECT_EQ(sim.channelModel(2), "7341");
    EXPECT_EQ(ask(sim, ":CHAN? LIST"), "1,1\n");
    // One value per channel, each followed by a comma, including the last.
    EXPECT_EQ(ask(sim, ":FETC:ALLC?"), "0.000,0.000,\n");
    EXPECT_EQ(ask(sim, ":CHAN 2\n:CHAN?"), "2\n");
}

TEST(DovsimGroups, ChannelQueryRejectsAnUnknownParameter) {
    Simulator sim;
    // An unknown parameter gets no reply line at all, only the error.
    EXPECT_EQ(ask(sim, ":CHAN? FOO"), "");
    EXPECT_EQ(sim.errors(), QStringList{"-224,Illegal parameter value"});
}
