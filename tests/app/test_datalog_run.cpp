// Data-log runs against the simulated load: the rows, the live graph and the plot boxes of a
// run, the pacing to one pass a second, a redraw during a run, and the page switches that
// stop a run or leave it running.
#include "test_datalog_fixture.h"

#include <QDateTime>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>

#include <cmath>

#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/forms.h"
#include "platform/pictures.h"

namespace {

using apptest::iconFile;
using apptest::pictureOf;

using datalogtest::DataLogTest;
using datalogtest::LoadWith;

constexpr double kSecond = 1.0 / 86400;

QString now() {
    return kx::Format(QDateTime::currentDateTime(), "YYYY/MM/DD HH:MM:SS");
}

using DataLogRun = DataLogTest;

class DataLogRunChannels : public DataLogTest, public ::testing::WithParamInterface<int> {};

// A run stores one row a pass with the readings of every channel of the load, plots them
// live, and ticks the boxes of the load's channels only.
TEST_P(DataLogRunChannels, StoresAndPlotsEveryChannelOfTheLoad) {
    const int channels = GetParam();
    FormDOV& w = startProgram();
    ASSERT_TRUE(connectLoadWith(LoadWith(channels)));
    ASSERT_EQ(w.CDOV.ChCount(), channels);
    kx::testing::setSleepScale(0); // the pacing is tested on its own
    const QString before = now();
    bool sawRunning = false;
    runLog([&] { return w.LogSampleCount >= 2; },
           [&] {
               if (!w.LogRunning) return;
               // Between passes and inside the queries: the count is the table's, and every
               // row is committed (the program may end at any moment).
               EXPECT_EQ(w.LogSampleCount, logRowCount());
               EXPECT_EQ(w.LogSampleCount, committedRowCount());
               if (sawRunning) return;
               sawRunning = true;
               EXPECT_FALSE(w.logStart->isEnabled());
               EXPECT_TRUE(w.logStop->isEnabled());
               EXPECT_EQ(pictureOf(w.logStop), iconFile("\\ICON\\B4STOP-A.JPG"));
           });
    const QString after = now();
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    // The rows: SeqNo from 0, the time, the channels of the reply, nothing else.
    const QList<QVariantList> rows =
        logRows("SeqNo, RecTime, PVal1, SVal1, PVal2, SVal2, PVal3, SVal3, PVal4, SVal4, "
                "PVal5, SVal5, PVal6, SVal6, PVal7, SVal7, PVal8, SVal8, Reason3, Comment, "
                "TimeTick, DiffLastTime");
    const int n = int(rows.size());
    ASSERT_GE(n, 3); // two, and the pass under way when Stop was pressed
    EXPECT_EQ(w.LogSampleCount, n);
    const QRegularExpression time("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    for (int r = 0; r < n; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r][0].toInt(), r);
        const QString recTime = rows[r][1].toString();
        EXPECT_TRUE(time.match(recTime).hasMatch()) << recTime.toStdString();
        EXPECT_TRUE(before <= recTime && recTime <= after) << recTime.toStdString();
        for (int k = 1; k <= 8; ++k) {
            const QVariant amps = rows[r][2 * k];
            const QVariant volts = rows[r][2 * k + 1];
            if (k > channels) {
                EXPECT_TRUE(amps.isNull() && volts.isNull()) << k;
                continue;
            }
            EXPECT_EQ(amps.toDouble(), reading(k).amps) << k;
            EXPECT_EQ(volts.toDouble(), reading(k).volts) << k;
        }
        for (int c = 18; c < 22; ++c)
            EXPECT_TRUE(rows[r][c].isNull()) << c;
    }
    // Exactly the two queries a pass.
    QStringList expected;
    for (int r = 0; r < n; ++r)
        expected << ":FETC:ALLC?"
                 << ":FETC:ALLV?";
    EXPECT_EQ(load().commands(), expected);

    // The live graph: plot 2k-1 the voltage and plot 2k the current of channel k, one
    // point a second.
    kxapp::CWGraph& g = *w.graphLog;
    for (int k = 1; k <= channels; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(g.Plots(2 * k - 1).Visible());
        EXPECT_TRUE(g.Plots(2 * k).Visible());
        EXPECT_EQ(g.Plots(2 * k - 1).YData(), QVector<double>(n, reading(k).volts));
        EXPECT_EQ(g.Plots(2 * k).YData(), QVector<double>(n, reading(k).amps));
        ASSERT_EQ(g.Plots(2 * k).PointCount(), n);
        EXPECT_DOUBLE_EQ(g.Plots(2 * k).XData().last(), (n - 1) * kSecond);
    }
    for (int j = 2 * channels + 1; j <= 16; ++j)
        EXPECT_FALSE(g.Plots(j).Visible()) << j;
    EXPECT_EQ(ticked(w), firstOn(2 * channels));
    EXPECT_EQ(enabled(w), firstOn(2 * channels));
    EXPECT_EQ(w.LogChannelCount, channels);

    // The grid stands on the newest sample; the buttons are as after a stop.
    EXPECT_EQ(w.DataLog->Recordset().AbsolutePosition(), n - 1);
    EXPECT_EQ(w.DBGrid1->currentRow(), n - 1);
    EXPECT_FALSE(w.LogRunning);
    EXPECT_TRUE(w.logStart->isEnabled());
    EXPECT_FALSE(w.logStop->isEnabled());
    EXPECT_EQ(pictureOf(w.logStop), iconFile("\\ICON\\B4STOP.JPG"));
}
INSTANTIATE_TEST_SUITE_P(Loads, DataLogRunChannels, ::testing::Values(2, 8));

// Passes follow the run's schedule, one a second: each quick pass waits until the next is
// due, so the time a pass takes does not add up. A pass that ends late is followed at once,
// and the schedule starts anew from its end: no burst of passes to make up for it. Replies
// that are in when SendCmd returns are read without the 100 ms wait.
TEST_F(DataLogRun, PacesThePassesByTheRunsSchedule) {
    FormDOV& w = startProgram();
    ASSERT_TRUE(connectLoadWith(LoadWith(2)));
    struct Pacing {
        double at; // LogClock, ms
        int ms;
    };
    QList<Pacing> pacing;
    QList<int> waits;
    double slowEnd = -1;
    const auto clockMs = [&] { return w.LogClock.nsecsElapsed() / 1e6; };
    kx::testing::setSleepHook([&](int ms) {
        // The control's own waits are short; a longer wait is the pacing.
        if (ms > 100) {
            pacing << Pacing{clockMs(), ms};
            return;
        }
        waits << ms;
        // The third pass (after the second pacing wait) takes 1.3 s more than its second.
        if (pacing.size() == 2 && slowEnd < 0) {
            QThread::msleep(1300);
            slowEnd = clockMs();
        }
    });
    runLog([&] { return w.LogSampleCount >= 5; });
    kx::testing::setSleepHook({});

    EXPECT_FALSE(waits.contains(100)) << "a reply that is in is read at once";
    const int n = w.LogSampleCount;
    ASSERT_GE(n, 6);
    ASSERT_GT(slowEnd, 0);
    // Every pass but the late third one waits for the next.
    ASSERT_EQ(pacing.size(), n - 1);
    QList<double> due;
    for (const Pacing& p : pacing)
        due << p.at + p.ms;
    EXPECT_NEAR(due[1] - due[0], 1000, 2);
    // After the late pass the schedule starts from its end.
    EXPECT_GE(due[2], slowEnd + 1000 - 2);
    EXPECT_LE(due[2], slowEnd + 1000 + 200);
    for (int i = 3; i < due.size(); ++i)
        EXPECT_NEAR(due[i] - due[i - 1], 1000, 2) << i;
}

// A redraw pressed during a run replaces the plots with the rows stored so far; the run
// appends after them.
TEST_F(DataLogRun, ARedrawDuringARunIsContinuedByTheRun) {
    FormDOV& w = startProgram();
    ASSERT_TRUE(connectLoadWith(LoadWith(2)));
    kx::testing::setSleepScale(0);
    int redrawnAt = -1;
    runLog([&] { return w.LogSampleCount >= 4; },
           [&] {
               if (redrawnAt < 0 && w.LogSampleCount >= 2) {
                   w.logRefresh->click();
                   redrawnAt = w.LogSampleCount;
                   EXPECT_EQ(w.graphLog->Plots(1).PointCount(), redrawnAt);
                   EXPECT_TRUE(w.logStop->isEnabled()); // the run goes on
               }
           });
    ASSERT_GE(redrawnAt, 2);
    const int n = logRowCount();
    EXPECT_GT(n, redrawnAt);
    for (int j = 1; j <= 4; ++j) {
        ASSERT_EQ(w.graphLog->Plots(j).PointCount(), n) << j;
        EXPECT_DOUBLE_EQ(w.graphLog->Plots(j).XData().last(), (n - 1) * kSecond) << j;
    }
    EXPECT_EQ(w.graphLog->Plots(1).YData(), QVector<double>(n, reading(1).volts));
    EXPECT_EQ(w.graphLog->Plots(4).YData(), QVector<double>(n, reading(2).amps));
}

// The Connect page leaves a run running (and the Data Log page keeps its Start button off);
// the Command page ends it after the pass under way.
TEST_F(DataLogRun, ThePageSwitchStopsTheRunWhereItMust) {
    FormDOV& w = startProgram();
    ASSERT_TRUE(connectLoadWith(LoadWith(2)));
    kx::testing::setSleepScale(0);
    answerBoxes(kx::vbNo); // "Do you want to reconnect DOV device?"

    // To the Connect page and back.
    int phase = 0;
    int switchedAt = -1;
    runLog([&] { return phase == 1 && w.LogSampleCount >= switchedAt + 2; },
           [&] {
               if (phase == 0 && w.LogSampleCount >= 1) {
                   phase = 1;
                   switchedAt = w.LogSampleCount;
                   w.pageConnect->click();
                   EXPECT_TRUE(w.LogRunning);
                   w.pageWave->click();
                   EXPECT_TRUE(w.LogRunning);
                   EXPECT_FALSE(w.logStart->isEnabled());
                   EXPECT_TRUE(w.logStop->isEnabled());
               }
           });
    EXPECT_EQ(phase, 1);
    EXPECT_GE(logRowCount(), switchedAt + 2) << "the run went on";
    EXPECT_EQ(boxTexts(), QStringList{"Do you want to reconnect DOV device?"});

    // To the Command page: the run ends by the switch alone.
    phase = 0;
    runLog([] { return false; },
           [&] {
               if (phase == 0 && w.LogSampleCount >= 1) {
                   phase = 1;
                   switchedAt = w.LogSampleCount;
                   w.pageCommand->click();
                   EXPECT_FALSE(w.LogRunning);
               }
           });
    EXPECT_EQ(phase, 1);
    EXPECT_LE(logRowCount(), switchedAt + 1) << "at most the pass under way completed";
    EXPECT_EQ(w.LogSampleCount, logRowCount());
    EXPECT_TRUE(w.logStart->isEnabled());
    EXPECT_FALSE(w.logStop->isEnabled());
}

} // namespace

namespace datalogtest {

// Closing the window during a run ends the run before the database closes: no error from a
// pass that meets a closed database, and the stored rows stay.
TEST_F(DataLogRun, ClosingTheWindowDuringARunEndsItQuietly) {
    FormDOV& w = startProgram();
    ASSERT_TRUE(connectLoadWith(LoadWith(2)));
    kx::testing::setSleepScale(0);
    clearBoxes();
    bool closed = false;
    runLog([] { return false; },
           [&] {
               if (!closed && w.LogSampleCount >= 1) {
                   closed = true;
                   w.close();
               }
           });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(w.LogRunning);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
}

} // namespace datalogtest
