// Saved logs: the LogID, saving, the chooser's lists, opening and deleting, and the chooser
// shared with other pages.
#include "test_savedlogs_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include "logging/savedlogs.h"
#include "mainwindow/datacontrol.h"
#include "platform/errors.h"
#include "platform/folders.h"

namespace {

using savedlogtest::SavedLogTest;

TEST(SavedLogId, CounterIsOneMoreThanTheDaysHighest) {
    const QDate day(2024, 3, 15);
    struct Case {
        QStringList saved;
        QString expected;
    } cases[] = {
        {{}, "20240315001"},
        {{"20240315001"}, "20240315002"},
        {{"20240315001", "20240315003"}, "20240315004"},            // 002 was deleted
        {{"20240314007", "20240316009", "2024031"}, "20240315001"}, // other days only
        {{"20240315xyz", "20240315010"}, "20240315011"},            // a malformed one
        {{"20240315998"}, "20240315999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kxapp::NextLogID(day, c.saved), c.expected) << c.saved.join(' ').toStdString();
}

TEST(SavedLogId, ADayWhoseLastNumberIsTakenRefusesAndSaysHowManyItHolds) {
    try {
        kxapp::NextLogID(QDate(2024, 3, 15), {"20240315001", "20240315002", "20240314999",
                                              "20240315999", "20240315abc"});
        FAIL() << "no error";
    } catch (const kx::RuntimeError& e) {
        EXPECT_EQ(e.number, kx::errOverflow);
        EXPECT_EQ(e.description, QString("The day 20240315 has no log number left: its last, "
                                         "20240315999, is taken (the day holds 4 saved data "
                                         "logs)."));
    }
}

TEST(SavedLogText, ListItemsAndFields) {
    EXPECT_EQ(kxapp::LogListItem({"20240315002", "2024-03-15 14:05:09", 4, 1800}),
              "20240315002, 2024/03/15 14:05:09, 4, 1800");
    EXPECT_EQ(kxapp::LogListItem({"20240315002", "no date", QVariant(), 2.5}),
              "20240315002, no date, , 2.5");
    EXPECT_EQ(kxapp::ItemFields(" 20240315002 , 2024/03/15 14:05:09, 4"),
              QStringList({"20240315002", "2024/03/15 14:05:09", "4"}));
}

TEST_F(SavedLogTest, SaveCopiesTheCurrentLogUnderTheDaysNextId) {
    FormDOV& w = startProgram();
    makeCurrentLog(3, 2);
    addSavedLog(today() + "003", "2024-03-15 10:00:00", 1, 1);
    clearBoxes();

    w.logSave->click();

    const QString id = today() + "004";
    ASSERT_EQ(boxTexts(), QStringList("Data Log Saved OK(Rec ID:" + id + ")!"));
    EXPECT_EQ(boxes().first().icon, kx::vbInformation);
    // No load connected: no channels from the control.
    const auto master =
        rows("SELECT CHNum, RecNum, LogDate FROM DataMeasureM WHERE LogID = ?", {id});
    ASSERT_EQ(master.size(), 1);
    EXPECT_EQ(master[0][0].toInt(), 0);
    EXPECT_EQ(master[0][1].toInt(), 3);
    EXPECT_TRUE(dao::DateValue(master[0][2]).isValid()); // supplied by the table
    // Every sample, all 22 columns unchanged, in order.
    const QString columns = "SeqNo, RecTime, PVal1, SVal1, PVal2, SVal2, PVal3, Reason3, "
                            "Comment, TimeTick, DiffLastTime";
    EXPECT_EQ(rows("SELECT " + columns + " FROM DataMeasureD WHERE LogID = ? ORDER BY rowid", {id}),
              rows("SELECT " + columns + " FROM DataMeasure ORDER BY rowid"));
    EXPECT_EQ(count("DataMeasure"), 3); // the current log stays

    clearBoxes();
    w.logSave->click();
    EXPECT_EQ(boxTexts(), QStringList("Data Log Saved OK(Rec ID:" + today() + "005)!"));
    EXPECT_EQ(count("DataMeasureD", today() + "005"), 3);
}

// The rows of DataMeasureD that the database file itself holds, without its write-ahead log:
// what a checkpoint has copied into it.
int savedRowsInTheFileAlone(const QString& file) {
    const QString copy = file + ".alone";
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(file, copy));
    int n = -1;
    {
        QSqlDatabase alone = QSqlDatabase::addDatabase("QSQLITE", "alone");
        alone.setDatabaseName(copy);
        QSqlQuery q(alone);
        if (alone.open() && q.exec("SELECT count(*) FROM DataMeasureD") && q.next())
            n = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("alone");
    QFile::remove(copy);
    return n;
}

// The save returns once its rows are committed (to the write-ahead log, synced); they are
// copied into the file when the program is idle, not inside the save: not even when a copy
// was already due as the save began (an earlier commit, and a long save with no events
// between), and the message lets the events run.
TEST_F(SavedLogTest, TheSaveLeavesTheCopyIntoTheFileToIdleTime) {
    FormDOV& w = startProgram();
    db().BeginTrans();
    addSamples("DataMeasure", 3000, 8);
    db().CommitTrans();
    w.LogChannelCount = 8;
    w.logRefresh_Click();
    pump(500);
    db().Execute("DELETE FROM DataMeasureM"); // a commit: a copy is due in a moment
    QThread::msleep(400);

    w.logSave->click();
    ASSERT_EQ(boxTexts(), QStringList("Data Log Saved OK(Rec ID:" + today() + "001)!"));
    EXPECT_EQ(savedRowsInTheFileAlone(programFile("dov.mdb")), 0);
    pump(500);
    EXPECT_EQ(savedRowsInTheFileAlone(programFile("dov.mdb")), 3000);
}

constexpr int kCrashLogRows = 50000;

// Saves a long current log and then waits to be killed, without handling events (so no
// checkpoint runs after the save). Run only by the test below, in a process of its own.
TEST_F(SavedLogTest, CrashChildSavesAndWaits) {
    if (qEnvironmentVariableIsEmpty("KX_SAVE_CRASH_CHILD")) GTEST_SKIP() << "run by the test below";
    FormDOV& w = startProgram();
    addSavedLog("20240101001", "2024-01-01 10:00:00", 2, 10);
    db().BeginTrans();
    addSamples("DataMeasure", kCrashLogRows, 8);
    db().CommitTrans();
    w.LogChannelCount = 8;
    w.logRefresh_Click();
    std::printf("DB %s\nSAVING\n", qPrintable(programFile("dov.mdb")));
    std::fflush(stdout);
    w.logSave_Click();
    std::printf("SAVED\n");
    std::fflush(stdout);
    QThread::sleep(60);
    std::_Exit(1);
}

// A save killed at any point loses nothing stored: the file is whole, the current log and
// the logs saved before are there, and the new log is there whole or not at all; once the
// save has shown its message, the new log is there whole, before any checkpoint.
TEST_F(SavedLogTest, ASaveKilledAtAnyPointLosesNothingStored) {
    for (const int killAfterMs : {0, 30, 80, 150, -1}) { // -1: after the message
        SCOPED_TRACE(killAfterMs);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KX_SAVE_CRASH_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=SavedLogTest.CrashChildSavesAndWaits"});
        QByteArray out;
        const auto waitFor = [&](const QByteArray& mark) {
            while (!out.contains(mark) && child.waitForReadyRead(60000))
                out += child.readAllStandardOutput();
            return out.contains(mark);
        };
        ASSERT_TRUE(waitFor("SAVING\n")) << child.readAllStandardError().toStdString();
        if (killAfterMs < 0)
            ASSERT_TRUE(waitFor("SAVED\n"));
        else
            QThread::msleep(killAfterMs);
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(10000));
        out += child.readAllStandardOutput();
        const bool saved = out.contains("SAVED\n");
        const qsizetype at = out.indexOf("DB ") + 3; // "DB <path>"
        const QString file = QString::fromLocal8Bit(out.mid(at, out.indexOf('\n', at) - at));

        {
            QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "crash-check");
            check.setDatabaseName(file);
            ASSERT_TRUE(check.open());
            const auto value = [&](const QString& sql) {
                QSqlQuery q(check);
                EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
                return q.value(0);
            };
            EXPECT_EQ(value("PRAGMA integrity_check").toString(), "ok");
            EXPECT_EQ(value("SELECT count(*) FROM DataMeasure").toInt(), kCrashLogRows);
            EXPECT_EQ(
                value("SELECT count(*) FROM DataMeasureD WHERE LogID = '20240101001'").toInt(), 10);
            const int newRows =
                value("SELECT count(*) FROM DataMeasureD WHERE LogID <> '20240101001'").toInt();
            if (saved) {
                EXPECT_EQ(newRows, kCrashLogRows);
                EXPECT_EQ(value("SELECT count(*) FROM DataMeasureM").toInt(), 2);
            } else {
                EXPECT_TRUE(newRows == 0 || newRows == kCrashLogRows) << newRows;
            }
            check.close();
        }
        QSqlDatabase::removeDatabase("crash-check");
    }
}

TEST_F(SavedLogTest, SavingAnEmptyLogOnlyAsksForData) {
    FormDOV& w = startProgram();
    clearBoxes();
    w.logSave->click();
    EXPECT_EQ(boxTexts(), QStringList("Please Retrieve Sample Data from DOV Device first!"));
    EXPECT_EQ(boxes().first().icon, kx::vbInformation);
    EXPECT_EQ(count("DataMeasureM"), 0);
}

TEST_F(SavedLogTest, SaveFailureKeepsTheMasterRowAndReports) {
    FormDOV& w = startProgram();
    makeCurrentLog(2, 1);
    { // Another connection takes the samples table away.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "saved-log-breaker");
        other.setDatabaseName(programFile("dov.mdb"));
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec("DROP TABLE DataMeasureD"));
        other.close();
    }
    QSqlDatabase::removeDatabase("saved-log-breaker");
    clearBoxes();

    w.logSave->click();

    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.startsWith("Data Log Saved Failed! Caused by:"))
        << boxTexts().join('|').toStdString();
    EXPECT_GT(boxes().first().text.size(), QString("Data Log Saved Failed! Caused by:").size());
    EXPECT_EQ(boxes().first().icon, kx::vbCritical);
    EXPECT_EQ(count("DataMeasureM", today() + "001"), 1);
}

TEST_F(SavedLogTest, SaveAfterARunRecordsTheLoadsChannels) {
    startProgram();
    if (!connectLoadWith(datalogtest::LoadWith(3))) GTEST_SKIP() << "no load connection";
    runLog([] { return logRowCount() >= 2; });
    const int samples = logRowCount();
    clearBoxes();

    form().logSave->click();

    EXPECT_EQ(boxTexts(), QStringList("Data Log Saved OK(Rec ID:" + today() + "001)!"));
    EXPECT_EQ(rows("SELECT CHNum, RecNum FROM DataMeasureM"), QList<QVariantList>({{3, samples}}));
    EXPECT_EQ(count("DataMeasureD", today() + "001"), samples);
}

TEST_F(SavedLogTest, OpenersShowOneFreshListNewestFirst) {
    FormDOV& w = startProgram();
    addSavedLog("20240315001", "2024-03-15 09:00:00", 2, 3);
    addSavedLog("20240316001", "2024-03-16 08:00:00", 8, 1);
    addSavedLog("20240315002", "2024-03-15 14:05:09", 4, 1800);

    w.logOpen->click();
    EXPECT_TRUE(w.FrameDataFileOperate->isVisible());
    EXPECT_EQ(w.lblLogTitle->text(), "Please Select a Data Log File and Open this File");
    EXPECT_EQ(kxapp::tagOf(w.cmdOKDataLogFile), "OPENDATALOG");
    EXPECT_EQ(shownLists(), "main");
    EXPECT_EQ(items(w.lstLogMain), QStringList({"20240316001, 2024/03/16 08:00:00, 8, 1",
                                                "20240315002, 2024/03/15 14:05:09, 4, 1800",
                                                "20240315001, 2024/03/15 09:00:00, 2, 3"}));

    // Opening it for another operation replaces title, Tag and list.
    w.logDelete->click();
    EXPECT_EQ(w.lblLogTitle->text(), "Please Select a Data Log File and Ready to Delete this File");
    EXPECT_EQ(kxapp::tagOf(w.cmdOKDataLogFile), "DELETEDATALOG");
    EXPECT_EQ(shownLists(), "del");
    EXPECT_EQ(items(w.listLogDel), QStringList({"20240316001, 2024/03/16 08:00:00, 8",
                                                "20240315002, 2024/03/15 14:05:09, 4",
                                                "20240315001, 2024/03/15 09:00:00, 2"}));

    // Twice in a row: filled afresh, not appended.
    w.logDelete->click();
    EXPECT_EQ(w.listLogDel->count(), 3);

    w.cmdCancelDataLogFile->click();
    EXPECT_FALSE(w.FrameDataFileOperate->isVisible());
    EXPECT_EQ(shownLists(), "");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

TEST_F(SavedLogTest, OpenReplacesTheCurrentLogAndRedraws) {
    FormDOV& w = startProgram();
    makeCurrentLog(5, 1);
    addSavedLog("20240315001", "2024-03-15 09:00:00", 2, 2);
    addSavedLog("20240315002", "2024-03-15 10:00:00", 4, 3);
    w.logOpen->click();
    w.lstLogMain->setCurrentRow(0); // the newest first
    ASSERT_TRUE(w.lstLogMain->currentItem()->text().startsWith("20240315002"));
    clearBoxes();

    w.cmdOKDataLogFile->click();

    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_FALSE(w.FrameDataFileOperate->isVisible());
    EXPECT_EQ(w.LogChannelCount, 4);
    EXPECT_EQ(w.LogSampleCount, 3);
    const QString columns = "SeqNo, RecTime, PVal1, SVal1, PVal4, SVal4, Reason3, Comment, "
                            "TimeTick, DiffLastTime";
    EXPECT_EQ(rows("SELECT " + columns + " FROM DataMeasure ORDER BY rowid"),
              rows("SELECT " + columns + " FROM DataMeasureD WHERE LogID = ? ORDER BY rowid",
                   {"20240315002"}));
    // The redraw: four channels' curves, the grid on the new rows.
    EXPECT_EQ(ticked(w), firstOn(8));
    EXPECT_EQ(w.graphLog->Plots(7).YData(),
              QVector<double>({volts(0, 4), volts(1, 4), volts(2, 4)}));
    EXPECT_EQ(w.DataLog->Recordset().RecordCount(), 3);
}

TEST_F(SavedLogTest, OpenWithoutAChoiceChangesNothing) {
    FormDOV& w = startProgram();
    makeCurrentLog(2, 1);
    addSavedLog("20240315001", "2024-03-15 09:00:00", 2, 2);
    w.logOpen->click();
    w.cmdOKDataLogFile->click();
    EXPECT_EQ(count("DataMeasure"), 2);
    EXPECT_EQ(w.LogChannelCount, 1);
    EXPECT_FALSE(w.FrameDataFileOperate->isVisible());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(SavedLogTest, DeleteAsksThenRemovesBothTablesRows) {
    FormDOV& w = startProgram();
    makeCurrentLog(2, 1);
    addSavedLog("20240315001", "2024-03-15 09:00:00", 2, 2);
    addSavedLog("20240315002", "2024-03-15 10:00:00", 1, 3);
    answerBoxes(kx::vbYes);
    w.logDelete->click();
    w.listLogDel->setCurrentRow(1); // "20240315001"

    w.cmdOKDataLogFile->click();

    EXPECT_EQ(boxTexts(), QStringList({"Do you want to delete this Data Logfile(20240315001)?",
                                       "Delete Data Log OK!"}));
    EXPECT_EQ(boxes().at(0).buttons, kx::vbYesNo);
    EXPECT_EQ(boxes().at(1).icon, kx::vbInformation);
    EXPECT_EQ(count("DataMeasureM", "20240315001"), 0);
    EXPECT_EQ(count("DataMeasureD", "20240315001"), 0);
    EXPECT_EQ(count("DataMeasureD", "20240315002"), 3);
    EXPECT_EQ(count("DataMeasure"), 2); // the current log is not touched
    EXPECT_FALSE(w.FrameDataFileOperate->isVisible());

    // The open chooser afterwards: only its own list, filled afresh.
    w.logOpen->click();
    EXPECT_EQ(shownLists(), "main");
    EXPECT_EQ(items(w.lstLogMain), QStringList("20240315002, 2024/03/15 10:00:00, 1, 3"));
}

TEST_F(SavedLogTest, DeleteAnsweredNoOrWithoutAChoiceDeletesNothing) {
    FormDOV& w = startProgram();
    addSavedLog("20240315001", "2024-03-15 09:00:00", 2, 2);

    answerBoxes(kx::vbNo);
    w.logDelete->click();
    w.listLogDel->setCurrentRow(0);
    w.cmdOKDataLogFile->click();
    EXPECT_EQ(boxTexts(), QStringList("Do you want to delete this Data Logfile(20240315001)?"));
    EXPECT_FALSE(w.FrameDataFileOperate->isVisible());

    clearBoxes();
    answerBoxes(kx::vbYes);
    w.logDelete->click(); // refilled: nothing selected
    w.cmdOKDataLogFile->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.startsWith("Delete Data Log Failed, Caused by:"))
        << boxTexts().join('|').toStdString();
    EXPECT_EQ(boxes().first().icon, kx::vbCritical);

    EXPECT_EQ(count("DataMeasureM", "20240315001"), 1);
    EXPECT_EQ(count("DataMeasureD", "20240315001"), 2);
}

TEST_F(SavedLogTest, OkRunsTheOperationRegisteredForItsTag) {
    FormDOV& w = startProgram();
    // Another page's operation, as that page registers it.
    w.AddChooserOperation("PROCROGRAM", &FormDOV::cmdCancelDataLogFile_Click);
    kxapp::setTag(w.lstProgFile, "OPEN");
    w.lstProgFile->addItem("20240315-140509");
    w.OpenFileChooser("Please Select a Program File and Open this File", "PROCROGRAM",
                      w.lstProgFile);
    EXPECT_EQ(shownLists(), "prog");
    EXPECT_TRUE(w.FrameDataFileOperate->isVisible());

    w.cmdOKDataLogFile->click(); // the stand-in operation hides every list
    EXPECT_EQ(shownLists(), "");
    EXPECT_FALSE(w.FrameDataFileOperate->isVisible());

    // An unknown Tag runs nothing; the chooser still closes.
    w.OpenFileChooser("title", "NOSUCHOPERATION", w.lstLogMain);
    w.cmdOKDataLogFile->click();
    EXPECT_EQ(shownLists(), "main");
    EXPECT_FALSE(w.FrameDataFileOperate->isVisible());
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
