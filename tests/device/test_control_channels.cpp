// The channel list and the group frame: the lists built from the load's replies, the drag
// rules, "Set Group", "OK" and "EXIT".
#include "ctrl_fixture.h"
#include "test_env.h"
#include "threaded_load.h"

#include "device/control/form_state.h"
#include "platform/events.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ctrltest::ThreadedLoad;
using kxdevice::ownEnabled;
using kxdevice::ownVisible;

using ctrltest::itemsOf;
using ctrltest::Strings;
using ctrltest::strs;

// Fails the test unless exactly one item has this text; as an ASSERT in a void helper it returns
// only from the helper, and the caller goes on.
void select(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.first());
}

class ControlChannels : public ctrltest::CtrlFixture {
  protected:
    // Groups made on the load before the control connects: (master, channel count).
    void groupOnLoad(const std::vector<std::pair<int, int>>& groups) {
        // Sends the grouping commands straight to the simulator, bypassing the control: each pair
        // selects the master with :CHAN, then sets the group's channel count.
        sim().withSimulator([&](dovsim::Simulator& s) {
            for (const auto& [master, unit] : groups) {
                s.execute(QByteArray(":CHAN ") + QByteArray::number(master));
                s.execute(QByteArray(":CONF:PAR:UNIT ") + QByteArray::number(unit));
            }
        });
    }
    QString channelListOnLoad() {
        QString list;
        sim().withSimulator([&](dovsim::Simulator& s) { list = s.channelList(); });
        return list;
    }
    int groupSizeOnLoad(int channel) {
        int n = 0;
        sim().withSimulator([&](dovsim::Simulator& s) { n = s.groupSize(channel); });
        return n;
    }
    // Drags the item from one list and drops it on another, as the operator does.
    void dragAndDrop(QListWidget* from, const QString& item, QListWidget* to) {
        select(from, item);
        // The drag's data comes from the control's own start handler, as in a real drag; the test
        // owns it and deletes it.
        std::unique_ptr<QMimeData> data(ctrl().List_OLEStartDrag(from));
        ASSERT_TRUE(data);
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(to->viewport(), &enter);
        // A refused enter would make the drop meaningless, so the helper stops there.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(to->viewport(), &drop);
    }
};

// ---- the lists after a connect ------------------------------------------------------------

struct Layout {
    const char* name;
    QStringList rdt;
    std::vector<std::pair<int, int>> groups;
    QString chanList; // what the load then answers to ":CHAN? LIST"
    QStringList list1, list2, list3, channels;
    // Whether the "Set Group" button is expected to be enabled after the connect.
    bool setGroup;
};

// Lets googletest print a parameter by its name instead of its raw bytes.
void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.name;
}

class ControlChannelsLayout : public ControlChannels,
                              public ::testing::WithParamInterface<Layout> {};

TEST_P(ControlChannelsLayout, ConnectBuildsGroupListsAndChannelList) {
    const Layout& l = GetParam();
    // Set before declareVisaLoad, because that first use creates the simulated load with these
    // options.
    options.rdt = l.rdt;
    declareVisaLoad();
    groupOnLoad(l.groups);
    // Confirms the grouping took hold on the load before the control sees it; in these layouts,
    // each channel after a group's master reads 0.
    ASSERT_EQ(channelListOnLoad(), l.chanList);
    setPeriod(20);
    ctrl().cmdAutoConnVISA_Click();
    ASSERT_TRUE(ctrl().isConnected());

    EXPECT_EQ(itemsOf(ui().List1), strs(l.list1));
    EXPECT_EQ(itemsOf(ui().List2), strs(l.list2));
    EXPECT_EQ(itemsOf(ui().List3), strs(l.list3));
    // The second group list and its label are shown only when a second group exists.
    EXPECT_EQ(ownVisible(ui().List3), !l.list3.isEmpty());
    EXPECT_EQ(ownVisible(ui().lblGroup2), !l.list3.isEmpty());
    EXPECT_EQ(itemsOf(ui().cmbChannel), strs(l.channels));
    EXPECT_EQ(ctrl().ChCount(), l.channels.size());
    EXPECT_EQ(ownEnabled(ui().cmdParalle), l.setGroup);
}

const QStringList k4 = {"7363", "7363", "7363", "7363"};

// Traced for OneGroup: the group {1, 2} makes the load answer "1,0,1,1", CH1 and CH2 fill List2,
// and only the master is offered, as CH1-7363-G1. NoGroup lists only the 7363 channels as free,
// while OneGroupableChannel, with a single 7363, leaves "Set Group" disabled.
INSTANTIATE_TEST_SUITE_P(
    Loads, ControlChannelsLayout,
    ::testing::Values(
        Layout{"OneGroup", k4, {{1, 2}}, "1,0,1,1", {}, {"CH1", "CH2"}, {}, {"CH1-7363-G1"}, true},
        Layout{"TwoGroups",
               k4,
               {{1, 2}, {3, 2}},
               "1,0,1,0",
               {},
               {"CH1", "CH2"},
               {"CH3", "CH4"},
               {"CH1-7363-G1", "CH3-7363-G2"},
               true},
        Layout{"ThreeAndTwo",
               {"7363", "7363", "7364", "7363", "7363"},
               {{1, 3}, {4, 2}},
               "1,0,0,1,0",
               {},
               {"CH1", "CH2", "CH3"},
               {"CH4", "CH5"},
               {"CH1-7363-G1", "CH4-7363-G2"},
               true},
        // A third group has no list of its own in the frame: it is not shown.
        Layout{"ThirdGroupNotShown",
               {"7363", "7363", "7363", "7363", "7363", "7363"},
               {{1, 2}, {3, 2}, {5, 2}},
               "1,0,1,0,1,0",
               {},
               {"CH1", "CH2"},
               {"CH3", "CH4"},
               {"CH1-7363-G1", "CH3-7363-G2"},
               true},
        Layout{"NoGroup",
               {"7363", "7363", "7341", "7341", "0", "0", "0", "0"},
               {},
               "1,1,1,1",
               {"CH1", "CH2"},
               {},
               {},
               {"CH1-7363", "CH2-7363", "CH3-7341", "CH4-7341"},
               true},
        Layout{"OneGroupableChannel",
               {"7363", "0", "7341", "7341"},
               {},
               "1,1,1",
               {"CH1"},
               {},
               {},
               {"CH1-7363", "CH2-7341", "CH3-7341"},
               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlChannels, ShortChannelListReplyTakesMissingChannelsAsIndependent) {
    // The load answers ":CHAN? LIST" for two channels while *RDT? reports four, so channels 3 and
    // 4 must be taken as independent: all four are offered, and the three 7363 channels are free.
    // Settings get no reply, and every other query gets "1".
    ThreadedLoad load([](int, const QByteArray& line) {
        if (!line.contains('?')) return ThreadedLoad::Answer{};
        if (line == "*IDN?") return ThreadedLoad::Answer{"KX,DOV7315,SN1,1.0.1\n"};
        if (line == ":CHAN? LIST") return ThreadedLoad::Answer{"1,1\n"};
        if (line == "*RDT?") return ThreadedLoad::Answer{"7363,7363,7363,7341\n"};
        return ThreadedLoad::Answer{"1\n"};
    });
    // A GPIB alias for the scripted socket replaces the fixture's empty resource file.
    kxtest::writeResourceFile({"GPIB0::7::INSTR " + load.resource()});
    setPeriod(20);
    ctrl().cmdAutoConnVISA_Click();
    ASSERT_TRUE(ctrl().isConnected());
    EXPECT_EQ(itemsOf(ui().cmbChannel), Strings({"CH1-7363", "CH2-7363", "CH3-7363", "CH4-7341"}));
    EXPECT_EQ(itemsOf(ui().List1), Strings({"CH1", "CH2", "CH3"}));
}

// ---- the drag rules ---------------------------------------------------------------------

TEST_F(ControlChannels, GroupsLoseChannelsOnlyAtTheirEndsAndGrowOnlyByNeighbours) {
    // List2 holds CH2 to CH4 out of order, so the rules must judge by channel numbers rather than
    // by list positions.
    ui().List2->addItems({"CH4", "CH2", "CH3"});
    ui().List3->addItems({"CH6", "CH7"});
    ui().List1->addItems({"CH1", "CH5"});
    struct Case {
        QListWidget* list;
        QString item;
        bool takeOut, join;
    };
    // CH2 and CH4 are the ends of the group 2 to 4 and may leave, while CH3 in the middle may not.
    // CH1 and CH5 border the group and may join, but CH6 does not. Any channel may leave List1.
    const Case cases[] = {
        {ui().List2, "CH2", true, false}, {ui().List2, "CH3", false, false},
        {ui().List2, "CH4", true, false}, {ui().List2, "CH1", false, true},
        {ui().List2, "CH5", false, true}, {ui().List2, "CH6", false, false},
        {ui().List3, "CH6", true, false}, {ui().List3, "CH8", true, true},
        {ui().List1, "CH5", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.list->objectName() + " " + c.item).toStdString());
        EXPECT_EQ(ctrl().CanTakeOutOfGroup(c.list, c.item), c.takeOut);
        EXPECT_EQ(ctrl().CanJoinGroup(c.list, c.item), c.join);
    }
    ui().List3->clear();
    // An empty group list accepts any channel, since it has no neighbour to match.
    EXPECT_TRUE(ctrl().CanJoinGroup(ui().List3, "CH8"));
}

TEST_F(ControlChannels, DropsMoveChannelsThatTheRulesAllowAndRefuseTheRest) {
    ui().List1->addItems({"CH1", "CH6"});
    ui().List2->addItems({"CH2", "CH3", "CH4"});

    dragAndDrop(ui().List2, "CH3", ui().List1); // the middle of a group stays
    dragAndDrop(ui().List1, "CH6", ui().List2); // not a neighbour of the group
    dragAndDrop(ui().List2, "CH2", ui().List2); // onto its own list
    EXPECT_EQ(itemsOf(ui().List1), Strings({"CH1", "CH6"}));
    EXPECT_EQ(itemsOf(ui().List2), Strings({"CH2", "CH3", "CH4"}));

    // CH4 leaves from the group's end, CH1 then joins as a neighbour of CH2, and CH3, now an end
    // again, starts the second group; the expected lists show channel order.
    dragAndDrop(ui().List2, "CH4", ui().List1);
    dragAndDrop(ui().List1, "CH1", ui().List2);
    dragAndDrop(ui().List2, "CH3", ui().List3);
    EXPECT_EQ(itemsOf(ui().List1), Strings({"CH4", "CH6"}));
    EXPECT_EQ(itemsOf(ui().List2), Strings({"CH1", "CH2"}));
    EXPECT_EQ(itemsOf(ui().List3), Strings({"CH3"}));

    // Text that is not the drag source's selected item moves nothing.
    select(ui().List2, "CH1");
    QMimeData foreign;
    foreign.setText("CH2");
    // The drop handler is called directly with this foreign data; it refuses the drop and shows no
    // message box.
    EXPECT_FALSE(ctrl().List_OLEDragDrop(ui().List3, &foreign));
    EXPECT_EQ(itemsOf(ui().List2), Strings({"CH1", "CH2"}));
    EXPECT_EQ(itemsOf(ui().List3), Strings({"CH3"}));
    EXPECT_TRUE(boxTexts().isEmpty());
}

// ---- "Set Group", "OK", "EXIT" ----------------------------------------------------------

TEST_F(ControlChannels, SetGroupAsksTheModeOnlyWhenAGroupIsListed) {
    options.rdt = k4;
    ASSERT_TRUE(connectVisa());
    clearReceived();
    // With no group listed, the frame opens without asking the load anything.
    ui().cmdParalle->click();
    EXPECT_TRUE(ownVisible(ui().fraParallel));
    EXPECT_TRUE(received().isEmpty());

    ui().cmdParaCancel->click();
    EXPECT_FALSE(ownVisible(ui().fraParallel));

    ui().List2->addItems({"CH3", "CH4"}); // arranged, not applied
    // Channel 1 reports SYNC, so the answer to the query must check the synchronous option.
    sim().withSimulator([](dovsim::Simulator& s) { s.setValue(":CONF:PAR:MODE", "SYNC", 1); });
    ui().cmdParalle->click();
    EXPECT_EQ(strs(received()), Strings{":CONF:PAR:MODE?"});
    EXPECT_TRUE(ui().optSync->isChecked());
    ui().cmdParaCancel->click();
    EXPECT_EQ(itemsOf(ui().List2), Strings({"CH3", "CH4"}));
    EXPECT_EQ(strs(received()), Strings{":CONF:PAR:MODE?"});
}

TEST_F(ControlChannels, OkUngroupsTheLoadThenAppliesTheFramesGroups) {
    options.rdt = k4;
    groupOnLoad({{1, 2}, {3, 2}});
    ASSERT_TRUE(connectVisa());
    ui().cmdParalle->click();
    ui().optSync->setChecked(true);
    ui().cmbParaDisp->setCurrentIndex(1); // "VW"
    clearReceived();
    // Shortens the control's waits to a tenth; TearDown sets the scale back to 1.
    kx::testing::setSleepScale(0.1);
    ui().cmdParaOK->click();

    // Order traced: read the list, set each master (1 and 3) back to one channel, then apply each
    // frame group with its count and mode 0 for sync, show VW, read the list and models again, and
    // select CH1.
    const QStringList expected = {
        ":CHAN? LIST",      ":CHAN 1",          ":CONF:PAR:UNIT 1", ":CHAN 3", ":CONF:PAR:UNIT 1",
        ":CHAN 1",          ":CONF:PAR:UNIT 2", ":CONF:PAR:MODE 0", ":CHAN 3", ":CONF:PAR:UNIT 2",
        ":CONF:PAR:MODE 0", ":SHOW VW",         ":CHAN? LIST",      "*RDT?",   ":CHAN 1"};
    // Only this prefix is compared, because more commands may follow the selection of channel 1.
    EXPECT_EQ(strs(received().mid(0, expected.size())), strs(expected));
    EXPECT_FALSE(ownVisible(ui().fraParallel));
    EXPECT_EQ(ui().cmbChannel->currentText(), "CH1-7363-G1");
    EXPECT_EQ(channelListOnLoad(), "1,0,1,0");
}

TEST_F(ControlChannels, OkWithASingleChannelLeftInAGroupListAppliesNoGroupForIt) {
    options.rdt = k4;
    groupOnLoad({{1, 2}, {3, 2}});
    ASSERT_TRUE(connectVisa());
    // Dragging CH2 out leaves CH1 alone in the first group list.
    dragAndDrop(ui().List2, "CH2", ui().List1);
    ASSERT_EQ(itemsOf(ui().List2), Strings{"CH1"});
    clearReceived();
    kx::testing::setSleepScale(0.1);
    ui().cmdParaOK->click();

    // After both masters are ungrouped, only channel 3 gets a group again; the one-channel list
    // sends nothing for channel 1, and here the mode goes out as 1 and the display as VI.
    const QStringList expected = {
        ":CHAN? LIST", ":CHAN 1",          ":CONF:PAR:UNIT 1", ":CHAN 3",  ":CONF:PAR:UNIT 1",
        ":CHAN 3",     ":CONF:PAR:UNIT 2", ":CONF:PAR:MODE 1", ":SHOW VI", ":CHAN? LIST",
        "*RDT?"};
    EXPECT_EQ(strs(received().mid(0, expected.size())), strs(expected));
    EXPECT_EQ(channelListOnLoad(), "1,1,1,0");
    // Channel 1 is no group master any more: only the second group's master is listed.
    EXPECT_EQ(itemsOf(ui().cmbChannel), Strings{"CH3-7363-G2"});

    // Without any group left, every channel is listed again.
    dragAndDrop(ui().List3, "CH4", ui().List1);
    clearReceived();
    // The sleep scale is still a tenth from before; with no group left in the lists, no display
    // command is sent.
    ui().cmdParaOK->click();
    EXPECT_EQ(channelListOnLoad(), "1,1,1,1");
    EXPECT_FALSE(received().contains(":SHOW VI"));
    EXPECT_EQ(itemsOf(ui().cmbChannel), Strings({"CH1-7363", "CH2-7363", "CH3-7363", "CH4-7363"}));
    // List1 holds only the channels dragged into it, CH2 and CH4.
    EXPECT_EQ(itemsOf(ui().List1), Strings({"CH2", "CH4"}));
}

TEST_F(ControlChannels, OkWithoutALoadDoesNothing) {
    ui().List2->addItems({"CH1", "CH2"});
    // Enabled by hand so that the frame can be opened without a connection.
    ui().cmdParalle->setEnabled(true);
    ui().cmdParalle->click();
    ui().cmdParaOK->click();
    EXPECT_TRUE(ownVisible(ui().fraParallel));
    EXPECT_EQ(itemsOf(ui().List2), Strings({"CH1", "CH2"}));
    EXPECT_EQ(ui().cmbChannel->count(), 0);
    EXPECT_TRUE(boxTexts().isEmpty());
}

} // namespace
