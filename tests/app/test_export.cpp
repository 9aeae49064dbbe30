// The CSV export of the current log and the printout of the log graph.
#include "test_savedlogs_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qcustomplot.h>

#include <csignal>
#include <sys/resource.h>

#include "platform/commondialog.h"
#include "platform/folders.h"
#include "platform/printer.h"
#include "test_env.h"

namespace {

using savedlogtest::SavedLogTest;

// ExportTest adds helpers that script every dialog with one answer and read or write files in the
// program folder. TearDown clears the dialog script, the recorded calls and the printer's output
// file before the base fixture tears down, so one test's answers never reach the next.
class ExportTest : public SavedLogTest {
  protected:
    void TearDown() override {
        kx::setDialogResponder({});
        kx::clearDialogCalls();
        kx::printer().setOutputFileName(QString());
        SavedLogTest::TearDown();
    }

    // Every dialog answers `answer` ("" cancels).
    static void answerDialogs(const QString& answer) {
        kx::clearDialogCalls();
        // The responder captures the answer by value, so it outlives the caller's string. Every
        // dialog kind gets the same answer, which is why a test that must cancel once and accept
        // later calls this again between clicks. The recorded calls are cleared first, so
        // dialogCalls() lists only what follows.
        kx::setDialogResponder([answer](const kx::DialogCall&) { return answer; });
    }

    // The path is joined with "/", while the save dialog's initial folder is expected with a
    // trailing backslash.
    QString sandboxFile(const QString& name) const { return programFolder() + "/" + name; }

    static QByteArray readAll(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as "<missing>", so a comparison against expected
        // contents fails instead of matching empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // ASSERT_TRUE in a void helper returns only from this helper, so the calling test carries
        // on after a failed open.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(ExportTest, OneChannelThreeSamplesGiveFourLines) {
    FormDOV& w = startProgram();
    makeCurrentLog(3, 1);
    const QString file = sandboxFile("one.csv");
    // The file already exists with other contents. The exact comparison below fails if any of
    // those bytes survive the export.
    writeFile(file, "older and longer contents that the export replaces\r\n");
    answerDialogs(file);
    // The message boxes are cleared here, so only the export's own box is checked.
    clearBoxes();

    w.cmdExport->click();

    // Voltage (SVal1) before current (PVal1), values as their plain text.
    EXPECT_EQ(readAll(file), QByteArray("No.,Time,Ch1V,Ch1A\r\n"
                                        "0,2024/03/15 14:00:00,10,0.5\r\n"
                                        "1,2024/03/15 14:00:01,10.25,0.501\r\n"
                                        "2,2024/03/15 14:00:02,10.5,0.502\r\n"));
    // The success message quotes the chosen path exactly as the dialog returned it.
    EXPECT_EQ(boxTexts(), QStringList("Data Log CSV saved OK (FileName:" + file + ")!"));
    EXPECT_EQ(boxes().first().icon, kx::vbInformation);
    const QList<kx::DialogCall> calls = kx::dialogCalls();
    // Only one dialog is recorded even though the file already existed, so no overwrite question
    // is asked.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].kind, kx::DialogKind::Save);
    // The filter is given as "description|pattern".
    EXPECT_EQ(calls[0].filter, QString::fromUtf8("DOV Data Log文件(*.csv)|*.csv"));
    EXPECT_EQ(calls[0].initDir, kx::programFolder() + "\\");
}

// The file as it has always been written, byte for byte, for a log with empty cells, text
// where numbers belong, and numbers that need 15 digits or an exponent.
TEST_F(ExportTest, OddCellsAreWrittenAsAlways) {
    FormDOV& w = startProgram();
    const QString sql = "INSERT INTO DataMeasure (SeqNo, RecTime, PVal1, SVal1, PVal2, SVal2, "
                        "PVal3, SVal3) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    // A default QVariant binds as SQL NULL.
    const QVariant null;
    // The rows cover several awkward cases: sums that need 17 digits, negative zero, a subnormal
    // number and huge magnitudes, text and an empty string in number columns, a NULL time, a
    // negative SeqNo, and a time text with a non-ASCII character, a comma and quotes. The golden
    // file fixes how each one is written.
    const QList<QVariantList> rows = {
        {0, "2024/03/15 14:00:00", 0.1 + 0.2, 1e-7, null, -0.0, 1.0 / 3, 2.0 / 3},
        {1, "2024/03/15 14:00:01", 123456789012345678.0, -1.5e300, 42, 1e15, 1e16, 5e-324},
        {2, null, "n/a", "", null, null, null, null},
        {-3, QString::fromUtf8("2024/03/15 14:00:03 µs, \"x\""), 9.999999999999999, 0.5, -123.456,
         1e-5, 100000, 1234567.0},
    };
    for (const QVariantList& row : rows)
        db().Execute(sql, row);
    // The counts are set by hand because the rows were inserted directly rather than through
    // makeCurrentLog. No PVal4 or SVal4 is ever inserted.
    w.LogSampleCount = int(rows.size());
    w.LogChannelCount = 4; // channel 4 has no values at all
    const QString file = sandboxFile("odd.csv");
    answerDialogs(file);

    w.cmdExport->click();

    EXPECT_EQ(boxTexts(), QStringList("Data Log CSV saved OK (FileName:" + file + ")!"));
    // The golden file is found through the source folder and compared byte for byte, so any change
    // in number text or cell quoting fails this check.
    EXPECT_EQ(readAll(file), readAll(kxtest::sourceDir() + "/tests/app/golden/export_odd.csv"));
}

// A log far longer than a block of the file: every line, in order, and nothing else.
TEST_F(ExportTest, ALongLogIsWrittenWhole) {
    FormDOV& w = startProgram();
    constexpr int kRows = 20000;
    // One transaction commits all the rows together.
    db().BeginTrans();
    addSamples("DataMeasure", kRows, 2);
    db().CommitTrans();
    w.LogSampleCount = kRows;
    w.LogChannelCount = 2;
    const QString file = sandboxFile("long.csv");
    answerDialogs(file);

    w.cmdExport->click();

    QByteArray expected = "No.,Time,Ch1V,Ch1A,Ch2V,Ch2A\r\n";
    for (int r = 0; r < kRows; ++r) {
        // The seconds field is r padded to two digits. For example, r = 5 gives "14:00:05", while
        // r = 150 is simply wider, giving "14:00:150".
        expected += QString("%1,2024/03/15 14:00:%2").arg(r).arg(r, 2, 10, QChar('0')).toUtf8();
        for (int k = 1; k <= 2; ++k)
            expected += "," + QByteArray::number(volts(r, k), 'g', 15) + "," +
                        QByteArray::number(amps(r, k), 'g', 15);
        expected += "\r\n";
    }
    EXPECT_EQ(readAll(file), expected);
}

TEST_F(ExportTest, AnOpenedSavedLogExportsItsOwnChannels) {
    FormDOV& w = startProgram();
    // The expected second data row is numbered 101, so this saved log's rows do not start at 0 the
    // way the current log's rows do.
    addSavedLog("20240315001", "2024-03-15 09:00:00", 4, 2);
    w.logOpen->click();
    w.lstLogMain->setCurrentRow(0);
    // Opening the list, choosing the first entry and confirming loads that saved log as the one
    // the export writes.
    w.cmdOKDataLogFile->click();
    const QString file = sandboxFile("four.csv");
    answerDialogs(file);

    w.cmdExport->click();

    // Splitting on LF leaves the CR at the end of each line, which is why the expected lines end
    // with "\r".
    const QList<QByteArray> lines = readAll(file).split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last LF
    EXPECT_EQ(lines[0], "No.,Time,Ch1V,Ch1A,Ch2V,Ch2A,Ch3V,Ch3A,Ch4V,Ch4A\r");
    EXPECT_EQ(lines[2], "101,2024/03/15 14:00:01,10.25,0.501,20.25,1.001,30.25,1.501,40.25,"
                        "2.001\r");
}

TEST_F(ExportTest, NothingIsWrittenWithoutALogOrAFile) {
    FormDOV& w = startProgram();
    answerDialogs(sandboxFile("none.csv"));
    w.cmdExport->click();
    EXPECT_EQ(boxTexts(), QStringList("Please Record or Load existing data first!"));
    EXPECT_EQ(boxes().first().icon, kx::vbInformation);
    // Without a log the export stops before any file dialog is shown.
    EXPECT_TRUE(kx::dialogCalls().isEmpty());

    makeCurrentLog(2, 1);
    clearBoxes();
    // An empty answer makes the save dialog return nothing, and that counts as a cancel. The
    // message text is matched exactly as the program writes it.
    answerDialogs(""); // cancelled
    w.cmdExport->click();
    EXPECT_EQ(boxTexts(), QStringList("Data Log CSV saved Failed as User Cancel Opeation!"));
    // A cancel creates no file at all.
    EXPECT_FALSE(QFileInfo::exists(sandboxFile("none.csv")));
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
    FormDOV& w = startProgram();
    makeCurrentLog(2, 1);
    // The parent folder does not exist, so the file cannot be opened for writing.
    const QString file = sandboxFile("no-such-folder/log.csv");
    answerDialogs(file);
    clearBoxes();

    w.cmdExport->click();

    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.startsWith("Data Log CSV saved Failed! Caused by:"))
        << boxTexts().join('|').toStdString();
    EXPECT_EQ(boxes().first().icon, kx::vbCritical);
    // A failed open leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A write that fails half-way (the file may grow no further) is reported and leaves the
// file that was there as it was, with nothing beside it.
TEST_F(ExportTest, AWriteThatFailsLeavesTheOldFile) {
    FormDOV& w = startProgram();
    db().BeginTrans();
    addSamples("DataMeasure", 20000, 8);
    db().CommitTrans();
    w.LogSampleCount = 20000;
    w.LogChannelCount = 8;
    const QString file = sandboxFile("kept.csv");
    writeFile(file, "the older export\r\n");
    answerDialogs(file);

    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Only the soft limit is lowered, to 100 KiB. It can therefore be raised back to the saved
    // value without privilege. 20000 rows of 8 channels far exceed that size, so the write fails
    // part way through.
    struct rlimit small = before;
    small.rlim_cur = 100 * 1024;
    // With SIGXFSZ ignored, exceeding the size limit makes the write return an error instead of
    // killing the test process. The previous handler is kept so it can be put back.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    w.cmdExport->click();
    // The limit and the handler are restored right after the click and before any ASSERT can
    // return early. Otherwise later file writes in the process would stay capped.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.startsWith("Data Log CSV saved Failed! Caused by:"))
        << boxTexts().join('|').toStdString();
    EXPECT_EQ(readAll(file), QByteArray("the older export\r\n"));
    // The pattern also catches any other file whose name starts with "kept.csv", so nothing
    // written beside the original may remain.
    EXPECT_EQ(QDir(programFolder()).entryList({"kept.csv*"}, QDir::Files), QStringList("kept.csv"));
}

// The graph's colours that the printout changes, and some that it keeps.
struct Look {
    QColor back, area, plot1, plot3, plot6, plot7, plot16, grid1, grid2;
    bool frame = true;
    static Look of(const kxapp::CWGraph& g) {
        return {g.BackColor(),           g.PlotAreaColor(),
                g.Plots(1).LineColor(),  g.Plots(3).LineColor(),
                g.Plots(6).LineColor(),  g.Plots(7).LineColor(),
                g.Plots(16).LineColor(), g.Axes(1).GridColor(),
                g.Axes(2).GridColor(),   g.ImageVisible(kxapp::CWGraph::kFrameImage)};
    }
    // The defaulted comparison checks every member, so contains() and == match only when all nine
    // colours and the frame agree.
    bool operator==(const Look&) const = default;
};

TEST_F(ExportTest, PrintsThePictureInPrintColoursAndRestoresTheGraph) {
    FormDOV& w = startProgram();
    makeCurrentLog(30, 8);
    kxapp::CWGraph& g = *w.graphLog;
    const Look screen = Look::of(g);
    // If plot 1 were already black on screen, the later check that printing turns it black would
    // prove nothing.
    ASSERT_NE(screen.plot1, QColor(Qt::black));
    // The graph as it is laid out for the picture.
    QList<Look> drawn;
    // The print colours exist only while printing, so a snapshot is taken at every layout, and the
    // printed state is looked for among those snapshots.
    QObject::connect(g.customPlot(), &QCustomPlot::afterLayout, [&] { drawn << Look::of(g); });
    const QString pdf = sandboxFile("graph.pdf");
    // The printer writes into this PDF file rather than to a device.
    kx::printer().setOutputFileName(pdf);
    answerDialogs(kx::kDialogAccept);

    w.logPrint->click();

    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    ASSERT_EQ(kx::dialogCalls().size(), 1);
    EXPECT_EQ(kx::dialogCalls()[0].kind, kx::DialogKind::Printer);
    EXPECT_EQ(kx::printer().Orientation(), kx::vbPRORLandscape);
    // A PDF file starts with "%PDF", which is enough to show that something was printed.
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF"));

    // The printed state starts from the screen state and changes only the listed fields, so plots
    // 7 and 16 must keep their screen colours.
    Look printed = screen;
    printed.back = printed.area = Qt::white;
    printed.plot1 = printed.plot3 = printed.plot6 = Qt::black;
    printed.grid1 = printed.grid2 = QColor(128, 128, 128);
    printed.frame = false;
    EXPECT_TRUE(drawn.contains(printed)) << drawn.size();
    // After printing, every recorded colour and the frame are back as they were on screen.
    EXPECT_TRUE(Look::of(g) == screen);
}

TEST_F(ExportTest, PrintingCancelledOrFailedLeavesTheGraphAsItWas) {
    FormDOV& w = startProgram();
    makeCurrentLog(5, 2);
    kxapp::CWGraph& g = *w.graphLog;
    const Look screen = Look::of(g);

    const QString pdf = sandboxFile("cancelled.pdf");
    kx::printer().setOutputFileName(pdf);
    // With the printer dialog cancelled, no file is created and no message box appears.
    answerDialogs(""); // cancelled: nothing printed
    w.logPrint->click();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(Look::of(g) == screen);

    // This output folder does not exist, so printing fails after the dialog is accepted. The graph
    // must still be restored.
    kx::printer().setOutputFileName(sandboxFile("no-such-folder/graph.pdf"));
    answerDialogs(kx::kDialogAccept);
    w.logPrint->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.startsWith("Print Log Picture Failed! Caused by:"))
        << boxTexts().join('|').toStdString();
    EXPECT_TRUE(Look::of(g) == screen);
}

} // namespace
