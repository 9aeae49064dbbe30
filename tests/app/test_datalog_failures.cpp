// A sample that fails ends the run through Stop with its message; what was stored stays.
#include "test_datalog_fixture.h"

#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>

namespace {

using datalogtest::DataLogTest;
using datalogtest::LoadWith;

const QString kBusy = "Device is Busy or Device is not connected\nWait or not?";
const QString kGone = "Device is not connected.\nPlease reconnect device and try again!";
const QString kNoReply = "Error:Device has not sent back some data yet!"; // the control's own

// The boxes of the data log, without the control's own box for an unanswered query.
QList<kx::MsgBoxRecord> logBoxes(const QList<kx::MsgBoxRecord>& all) {
    QList<kx::MsgBoxRecord> boxes;
    for (const kx::MsgBoxRecord& b : all)
        if (b.text != kNoReply) boxes << b;
    return boxes;
}

class DataLogFailure : public DataLogTest {
  protected:
    // Connects a two-channel load and makes the sleeps instant (the pacing is not tested).
    FormDOV& connectedProgram() {
        FormDOV& w = startProgram();
        EXPECT_TRUE(connectLoadWith(LoadWith(2)));
        kx::testing::setSleepScale(0);
        return w;
    }
    // The run ended by itself, as after Stop.
    static void expectStopped(const FormDOV& w) {
        EXPECT_FALSE(w.LogRunning);
        EXPECT_TRUE(w.logStart->isEnabled());
        EXPECT_FALSE(w.logStop->isEnabled());
    }
};

// A load that does not answer: the operator is asked whether to wait. No ends the run at
// once; Yes sends the query once more, and a second silence ends the run too.
TEST_F(DataLogFailure, ASilentLoadAsksWhetherToWait) {
    struct Case {
        const char* name;
        int answer;
        QStringList sent;
        QStringList messages;
    };
    const Case cases[] = {
        {"No", kx::vbNo, {":FETC:ALLC?"}, {kBusy}},
        {"Yes", kx::vbYes, {":FETC:ALLC?", ":FETC:ALLC?"}, {kBusy, kGone}},
    };
    FormDOV& w = connectedProgram();
    load().setFaults({.silent = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerBoxes(c.answer);
        clearBoxes();
        load().clearCommands();
        runLog([] { return false; });

        const QList<kx::MsgBoxRecord> boxes = logBoxes(this->boxes());
        QStringList texts;
        for (const kx::MsgBoxRecord& b : boxes)
            texts << b.text;
        EXPECT_EQ(texts, c.messages);
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes[0].buttons, kx::vbYesNo);
        if (boxes.size() > 1) {
            EXPECT_EQ(boxes[1].icon, kx::vbCritical);
        }
        EXPECT_EQ(load().commands(), c.sent) << "no voltage query after a failed current query";
        EXPECT_EQ(logRowCount(), 0);
        EXPECT_EQ(w.LogSampleCount, 0);
        EXPECT_EQ(w.graphLog->Plots(1).PointCount(), 0);
        expectStopped(w);
    }
}

// Yes, and the load answers the query sent once more: the pass stores its sample.
TEST_F(DataLogFailure, AfterWaitingTheSampleIsStoredWhenTheLoadAnswersAgain) {
    FormDOV& w = connectedProgram();
    load().setFaults({.silent = true});
    kx::setMsgBoxResponder([&](const kx::MsgBoxRecord& box) {
        if (box.text != kBusy) return kx::vbOK;
        load().setFaults({});
        return kx::vbYes;
    });
    runLog([&] { return w.LogSampleCount >= 1; });

    EXPECT_EQ(load().commands().mid(0, 3),
              QStringList({":FETC:ALLC?", ":FETC:ALLC?", ":FETC:ALLV?"}));
    const QList<QVariantList> rows = logRows("SeqNo, PVal1, SVal1, PVal2, SVal2");
    ASSERT_GE(rows.size(), 1);
    EXPECT_EQ(rows[0], QVariantList({0, reading(1).amps, reading(1).volts, reading(2).amps,
                                     reading(2).volts}));
    EXPECT_FALSE(boxTexts().contains(kGone));
}

// The load is gone at the start of a pass: the run ends with its message.
TEST_F(DataLogFailure, ALoadNoLongerConnectedEndsTheRun) {
    FormDOV& w = connectedProgram();
    auto* serial = controlWidget<QRadioButton>("optConnRS232");
    ASSERT_TRUE(serial);
    runLog([] { return false; },
           [&] {
               // Choosing the serial link drops the VISA connection.
               if (w.LogSampleCount >= 1 && w.CDOV.isConnected()) serial->click();
           });
    const QList<kx::MsgBoxRecord> boxes = logBoxes(this->boxes());
    ASSERT_EQ(boxes.size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_EQ(boxes[0].text, QString("Please Setup Device first, and then try again!"));
    EXPECT_EQ(boxes[0].icon, kx::vbCritical);
    EXPECT_GE(logRowCount(), 1);
    EXPECT_EQ(w.LogSampleCount, logRowCount());
    expectStopped(w);
}

// A reading that is no number: "<code>:<description>", nothing stored or plotted.
TEST_F(DataLogFailure, AReplyThatIsNoNumberEndsTheRunWithItsError) {
    FormDOV& w = connectedProgram();
    load().withSimulator([](dovsim::Simulator& s) { s.setSource(2, std::nan(""), 0.05); });
    runLog([] { return false; });

    ASSERT_EQ(boxes().size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_EQ(boxes()[0].text,
              QString("13:Type mismatch: \"nan\" in the reply to \":FETC:ALLV?\" is not a number"));
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    EXPECT_EQ(logRowCount(), 0);
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(w.graphLog->Plots(j).PointCount(), 0) << j;
    expectStopped(w);
}

// The database refuses a row: the run ends with the engine's error; the rows stored before
// stay, and the failed pass's points stay in the graph.
TEST_F(DataLogFailure, ARowTheDatabaseRefusesEndsTheRunAndKeepsTheRowsBefore) {
    FormDOV& w = connectedProgram();
    modDOVScreen::MainDatabase->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON DataMeasure WHEN NEW.SeqNo = 1 "
        "BEGIN SELECT RAISE(ABORT, 'the disk says no'); END");
    runLog([] { return false; });

    ASSERT_EQ(boxes().size(), 1) << boxTexts().join('|').toStdString();
    const QString text = boxes()[0].text;
    EXPECT_TRUE(text.contains(QRegularExpression("^-?\\d+:"))) << text.toStdString();
    EXPECT_TRUE(text.contains("the disk says no")) << text.toStdString();
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    EXPECT_EQ(logRows("SeqNo"), QList<QVariantList>{{0}});
    EXPECT_EQ(w.LogSampleCount, 1);
    EXPECT_EQ(w.graphLog->Plots(1).PointCount(), 2);
    expectStopped(w);
}

} // namespace
