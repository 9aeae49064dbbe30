// The sequence page without a load: its controls and reset, opening a sequence file (header
// lines, header rows, point rows up to the loop end), the decoders' messages, the checksum,
// files that cannot be read, and saving the image read.
#include "test_sequence_fixture.h"

#include <QDir>
#include <QGroupBox>
#include <QToolButton>

#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/pictures.h"

namespace {

using apptest::iconFile;
using apptest::pictureOf;

using seqtest::SequenceTest;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The default sequence of the simulated load: 7363, CC, High, 80 V, loop 2 to 7, repeat 5.
const QStringList kDefaultLines = {
    "", // the checksum line, built by the test
    "Load Module Type 7363",
    "Sequence Version 1.0",
    "Master Fimware Version 1.02",
    "Mode CC",
    "Range High",
};

// ---- the page -------------------------------------------------------------------------------

TEST_F(SequenceTest, ThePageHasItsDesignControlsAndResetsWithoutALoad) {
    // Positions and sizes are compared through kx::twipsRect, so each expected rectangle below is
    // written in twips.
    FormDOV& w = startOnPage();
    EXPECT_FALSE(w.fraSequence->isHidden());
    EXPECT_EQ(w.lstSequence->parentWidget(), w.fraSequence);
    EXPECT_EQ(w.lstSequence->geometry(), kx::twipsRect(120, 240, 7755, 1860));
    EXPECT_EQ(w.lstSequence->font().pointSizeF(), 12.0);
    EXPECT_EQ(w.DBGridHead->geometry(), kx::twipsRect(150, 2100, 7755, 2055));
    EXPECT_EQ(w.DBGridSequence->geometry(), kx::twipsRect(150, 4200, 7755, 3135));
    EXPECT_EQ(w.datDOVSeqSet->Caption(), QString("Sequence Settings"));
    EXPECT_EQ(w.datDOV->Caption(), QString("Sequence 120 Points"));
    EXPECT_EQ(w.datDOVSeqSet->RecordSource(), QString("DOVSeqHead"));
    EXPECT_EQ(w.datDOV->RecordSource(), QString("DOVSeqData"));

    // One row per toolbar button with its tooltip and left edge; the loop checks that all five
    // share top 7440 and size 855 by 735 and that each has an icon.
    const struct {
        QToolButton* button;
        const char* tip;
        int left;
    } bar[] = {{w.SeqLoad, "Load Sequence from DOV", 3180},
               {w.seqSend, "Transfer Sequence to DOV", 4080},
               {w.seqOpen, "Open Sequence File", 5160},
               {w.seqDelete, "Delete Sequence File", 6060},
               {w.seqSave, "Save Sequence File", 6960}};
    for (const auto& b : bar) {
        // Tags any failure with the tooltip, so the failing button can be told apart from the
        // other four.
        SCOPED_TRACE(b.tip);
        EXPECT_EQ(b.button->toolTip(), QString(b.tip));
        EXPECT_EQ(b.button->geometry(), kx::twipsRect(b.left, 7440, 855, 735));
        EXPECT_FALSE(b.button->icon().isNull());
    }

    // The reset: captions and widths of the grids; no load, so the fetch is unusable and
    // both load buttons show their STOP pictures; the send button keeps its state.
    EXPECT_EQ(w.DBGridHead->Columns(1).Caption(), QString("The current settings"));
    EXPECT_EQ(w.DBGridHead->Columns(2).Caption(), QString("Set"));
    // The expected width goes through pixels and back because the grid keeps whole pixels; a raw
    // 2700 would fail whenever 2700 twips is not a whole number of pixels.
    EXPECT_EQ(w.DBGridHead->Columns(0).Width(), kx::pixelsToTwips(kx::twipsToPixels(2700)));
    EXPECT_EQ(w.DBGridSequence->Columns(1).Caption(), QString("Duration Time(S)"));
    EXPECT_EQ(w.DBGridSequence->Columns(2).Caption(), QString("Current(A)"));
    EXPECT_EQ(w.DBGridSequence->Columns(3).Width(), kx::pixelsToTwips(kx::twipsToPixels(1400)));
    EXPECT_EQ(w.DBGridSequence->Columns(4).Width(), kx::pixelsToTwips(kx::twipsToPixels(1400)));
    // Only SeqLoad depends on the load here; seqSend is still enabled after the reset, and opening
    // a file later turns it off.
    EXPECT_FALSE(w.SeqLoad->isEnabled());
    EXPECT_TRUE(w.seqSend->isEnabled());
    EXPECT_EQ(pictureOf(w.SeqLoad), iconFile("\\ICON\\SEQOUTSTOP.JPG"));
    EXPECT_EQ(pictureOf(w.seqSend), iconFile("\\ICON\\SEQINTOSTOP.JPG"));
    // No message box may appear; on failure their texts, joined with '|', are printed to show
    // which ones did.
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

TEST_F(SequenceTest, OpeningAFileShowsItsHeaderAndStoresThePointsUpToTheLoopEnd) {
    FormDOV& w = startOnPage();
    // openFile answers the open dialog with this path, and kx::dialogCalls records how that dialog
    // was asked for.
    const QByteArray image = dovsim::makeSequenceImage(dovsim::defaultSequence());
    const QString path = writeFile("seq.a", image);
    openFile(path);

    // The open dialog as designed.
    ASSERT_EQ(kx::dialogCalls().size(), 1);
    const kx::DialogCall call = kx::dialogCalls().first();
    EXPECT_EQ(call.kind, kx::DialogKind::Open);
    EXPECT_EQ(call.title, QString("Select a File to Open"));
    EXPECT_EQ(call.filter, QString("DOV7315 Sequence Files (*.A)|*.a"));
    // Both folders are compared in canonical form, so a trailing separator or a link in either
    // path does not matter.
    EXPECT_EQ(QDir(call.initDir).canonicalPath(), QDir(programFolder()).canonicalPath());

    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    QStringList expected = kDefaultLines;
    // The checksum is the byte sum of the whole image taken as qint32; the first list line shows
    // it twice, and FileChecksum keeps it.
    const qint32 sum = qint32(dovsim::byteSum(image));
    expected[0] = QString("CheckSum 4 bytes %1 %1").arg(sum);
    EXPECT_EQ(listLines(), expected);
    EXPECT_EQ(w.SeqFileData, image);
    EXPECT_EQ(w.FileChecksum, sum);
    EXPECT_EQ(w.SeqLoadModule, QString("7363"));
    EXPECT_EQ(w.SeqMode, QString("CC"));
    EXPECT_EQ(w.SeqRange, QString("High"));
    EXPECT_EQ(w.SeqVersion, QString("1.0"));
    EXPECT_EQ(w.SeqMasterFirmware, QString("1.02"));
    // "1" is the voltage range code of the default sequence, the same value the VRange head row
    // holds below.
    EXPECT_EQ(w.SeqVRange, QString("1"));
    EXPECT_EQ(w.SeqLoopStart, QString("2"));
    EXPECT_EQ(w.SeqLoopEnd, QString("7"));

    const QList<QVariantList> head = headRows();
    // Each head row holds the item, the value in "The current settings" and the value in "Set";
    // just after an open both values are equal.
    const QList<QVariantList> expectedHead = {
        {"VRange 0:16V, 1:80V", 1, 1},       {"The start point of loop (A)", 2, 2},
        {"The end point of loop (B)", 7, 7}, {"Repeat Count(0:inf)", 5, 5},
        {"On_End_Of_Seq Value", 0, 0},
    };
    ASSERT_EQ(head.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(head[i][0].toString(), expectedHead[i][0].toString());
        EXPECT_EQ(head[i][1].toDouble(), expectedHead[i][1].toDouble()) << i;
        EXPECT_EQ(head[i][2].toDouble(), expectedHead[i][2].toDouble()) << i;
    }

    // Points 1 to 7, every time base: durations to three decimals (0.3 ms and less show as
    // zero), currents to two, slews unrounded (counts times the double scale 0.01).
    const struct {
        // Slews are written as counts times 0.01 so that the expected doubles are computed the
        // same way as the stored ones, and exact equality holds without a tolerance.
        double dur, amps, rise, fall;
    } points[] = {{1, 1, 100 * 0.01, 100 * 0.01},    {0.5, 2.5, 50 * 0.01, 50 * 0.01},
                  {0.05, 5, 200 * 0.01, 200 * 0.01}, {0.002, 0.5, 25 * 0.01, 25 * 0.01},
                  {0, 3, 150 * 0.01, 100 * 0.01},    {0, 1.2, 80 * 0.01, 80 * 0.01},
                  {0, 0.8, 10 * 0.01, 10 * 0.01}};
    const QList<QVariantList> rows = pointRows();
    // Only points 1 to 7 are stored because the loop ends at 7, although the image holds up to 120
    // points.
    ASSERT_EQ(rows.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        // Column 0 is the point number, counted from 1.
        EXPECT_EQ(rows[i][0].toInt(), i + 1);
        EXPECT_EQ(rows[i][1].toDouble(), points[i].dur);
        EXPECT_EQ(rows[i][2].toDouble(), points[i].amps);
        EXPECT_EQ(rows[i][3].toDouble(), points[i].rise);
        EXPECT_EQ(rows[i][4].toDouble(), points[i].fall);
    }
    // The grids show the tables; no load, so the send button is disabled.
    EXPECT_EQ(w.DBGridHead->model()->rowCount(), 5);
    EXPECT_EQ(w.DBGridSequence->model()->rowCount(), 7);
    // Opening a file without a load disables seqSend, unlike the state after the reset in the
    // first test.
    EXPECT_FALSE(w.seqSend->isEnabled());
}

TEST_F(SequenceTest, ASecondFileReplacesTheRowsAndAResetEmptiesThePage) {
    FormDOV& w = startOnPage();
    // writeImage builds the image of a spec and writes it in one step.
    openFile(writeImage("first.a", dovsim::defaultSequence()));
    ASSERT_EQ(pointRows().size(), 7);

    dovsim::SequenceSpec spec = dovsim::defaultSequence();
    // The loop is narrowed to 1 to 3, so the stored rows drop from 7 to 3: the second open
    // replaces the rows instead of adding to them.
    spec.loopStart = 1;
    spec.loopEnd = 3;
    spec.repeat = -1; // top bit set: shown negative
    spec.endValue = 321;
    spec.voltRange = 0;
    openFile(writeImage("second.a", spec));
    EXPECT_EQ(pointRows().size(), 3);
    const QList<QVariantList> head = headRows();
    ASSERT_EQ(head.size(), 5);
    // Row 0 is the VRange, now 0; row 2 is the loop end, now 3.
    EXPECT_EQ(head[0][1].toInt(), 0);
    EXPECT_EQ(head[2][1].toInt(), 3);
    EXPECT_EQ(head[3][2].toInt(), -1);
    EXPECT_EQ(head[4][2].toInt(), 321);

    // The reset button and the page switch both return the page to empty; the image read
    // stays for a save.
    const QByteArray image = w.SeqFileData;
    // After this reset the point grid's model reports no rows, so the grid follows the emptied
    // table.
    w.seqDelete->click();
    EXPECT_TRUE(listLines().isEmpty());
    EXPECT_TRUE(headRows().isEmpty());
    EXPECT_TRUE(pointRows().isEmpty());
    EXPECT_EQ(w.DBGridSequence->model()->rowCount(), 0);
    // The same file is opened again, so pageSequence_Click has something to clear; since its bytes
    // have not changed, SeqFileData must still equal the copy taken before the reset.
    openFile(programFile("second.a"));
    w.pageSequence_Click();
    EXPECT_TRUE(listLines().isEmpty());
    EXPECT_TRUE(pointRows().isEmpty());
    EXPECT_EQ(w.SeqFileData, image);
    EXPECT_TRUE(QFile::exists(programFile("second.a"))); // the reset deletes no file
}

TEST_F(SequenceTest, ALoopEndOf120StoresEveryPoint) {
    startOnPage();
    dovsim::SequenceSpec spec = dovsim::defaultSequence();
    spec.loopStart = 1;
    spec.loopEnd = 120;
    openFile(writeImage("full.a", spec));
    const QList<QVariantList> rows = pointRows();
    // With the loop ending at 120, every point of the image is stored, numbered 1 to 120.
    ASSERT_EQ(rows.size(), 120);
    EXPECT_EQ(rows.last()[0].toInt(), 120);
    // The default sequence leaves point 120 with a zero duration.
    EXPECT_EQ(rows.last()[1].toDouble(), 0.0);
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

// ---- messages ---------------------------------------------------------------------------

TEST_F(SequenceTest, ACRSequenceDecodesItsHeaderButEveryLookupFails) {
    FormDOV& w = startOnPage();
    dovsim::SequenceSpec spec = dovsim::defaultSequence();
    // Mode code 1 decodes as CR; a loop of 1 to 2 keeps the message count at two points times
    // three lookups.
    spec.modeCode = 1;
    spec.loopStart = 1;
    spec.loopEnd = 2;
    openFile(writeImage("cr.a", spec));
    EXPECT_EQ(listLines().value(4), QString("Mode CR"));
    // One message for the current and two for the slews, per point.
    EXPECT_EQ(boxTexts(), QStringList(6, "Sequence Edit for CC Mode only"));
    // Each of these messages offers only an OK button.
    for (const kx::MsgBoxRecord& r : boxes())
        EXPECT_EQ(r.buttons, kx::vbOKOnly);
    const QList<QVariantList> rows = pointRows();
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantList& r : rows) {
        EXPECT_GT(r[1].toDouble(), 0.0); // durations need no scale
        EXPECT_EQ(r[2].toDouble(), 0.0);
        EXPECT_EQ(r[3].toDouble(), 0.0);
        EXPECT_EQ(r[4].toDouble(), 0.0);
    }
    // GetValueScale gives 0 for this CR sequence, which is why the current and both slews of every
    // point are zero.
    EXPECT_EQ(w.GetValueScale(), 0.0f);
}

TEST_F(SequenceTest, CodesOutsideTheirTablesShowTheirMessageTwice) {
    startOnPage();
    dovsim::SequenceSpec spec = dovsim::defaultSequence();
    // Codes 8, 3 and 2 lie outside the module, mode and range tables; a loop of 1 to 1 leaves a
    // single point, so the scale message appears three times.
    spec.moduleCode = 8;
    spec.modeCode = 3;
    spec.rangeCode = 2;
    spec.loopStart = 1;
    spec.loopEnd = 1;
    openFile(writeImage("bad.a", spec));
    EXPECT_EQ(boxTexts(),
              QStringList({"Load Module Error", "Load Module Error", "Load Mode Error",
                           "Load Mode Error", "Load Range Error", "Load Range Error",
                           // the empty mode matches no scale: three per point
                           "Sequence Edit for CC Mode only", "Sequence Edit for CC Mode only",
                           "Sequence Edit for CC Mode only"}));
    const QStringList lines = listLines();
    // All six lines are still shown; each failed lookup leaves its label followed by an empty
    // value.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], QString("Load Module Type "));
    EXPECT_EQ(lines[4], QString("Mode "));
    EXPECT_EQ(lines[5], QString("Range "));
}

TEST_F(SequenceTest, AModuleWithoutScalesAndAnUndefinedTimeBase) {
    startOnPage();
    dovsim::SequenceSpec spec = dovsim::defaultSequence();
    spec.moduleCode = 4; // "7385": no row in the scale tables
    spec.loopStart = 1;
    spec.loopEnd = 2;
    // The image is built by hand so one byte can be changed before it is written.
    QByteArray image = dovsim::makeSequenceImage(spec);
    image[12 + 20 * 1 + 10] = 4; // point 2: time-base code 4
    // The checksum is rewritten after the change, so the file passes the check and reaches the
    // decoders instead of stopping at "Checksum Error".
    dovsim::writeChecksum(image);
    openFile(writeFile("tb.a", image));
    // The messages follow the points: three scale messages for point 1, then the time base of
    // point 2, then its three scale messages.
    EXPECT_EQ(boxTexts(), QStringList({"Load Module Not supported", "Load Module Not supported",
                                       "Load Module Not supported", "SEQ TimeBase Undefined",
                                       "Load Module Not supported", "Load Module Not supported",
                                       "Load Module Not supported"}));
    const QList<QVariantList> rows = pointRows();
    ASSERT_EQ(rows.size(), 2);
    // Point 1 keeps its duration of 1.0, since durations need no scale.
    EXPECT_EQ(rows[0][1].toDouble(), 1.0);
    EXPECT_EQ(rows[1][1].toDouble(), 0.0); // no factor: no duration
    EXPECT_EQ(rows[1][2].toDouble(), 0.0);
}

TEST_F(SequenceTest, AChecksumErrorEmptiesTheListAndKeepsTheTables) {
    startOnPage();
    openFile(writeImage("good.a", dovsim::defaultSequence()));
    ASSERT_EQ(pointRows().size(), 7);
    // Only the messages of the second open are checked below.
    clearBoxes();

    QByteArray image = dovsim::makeSequenceImage(dovsim::defaultSequence());
    // Raising one byte changes the byte sum while the stored checksum stays as it was, so the open
    // fails the checksum.
    image[3000] = char(image[3000] + 1);
    openFile(writeFile("bad.a", image));
    EXPECT_EQ(boxTexts(), QStringList("Checksum Error"));
    EXPECT_TRUE(listLines().isEmpty());
    // The tables keep the 5 head rows and 7 points of good.a; only the list is emptied.
    EXPECT_EQ(headRows().size(), 5);
    EXPECT_EQ(pointRows().size(), 7);
}

// A file shorter than an image is refused before its checksum is looked at: an empty file, or
// one cut after the last field that this image sets, would sum to its stored checksum.
TEST_F(SequenceTest, AShortOrEmptyFileIsRefusedAndNothingIsStoredOrSent) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    // The load is connected so that the send below is refused for having no sequence, not for
    // having no device.
    ASSERT_TRUE(connectForSend());
    const QByteArray image = dovsim::makeSequenceImage(dovsim::defaultSequence());
    // The image is all zero from 2906 on, so a file cut there keeps the byte sum; the sizes tried
    // are empty, cut with the same sum, and one byte short of 4380.
    ASSERT_EQ(image.mid(2906), QByteArray(image.size() - 2906, '\0'));
    const QByteArray before = w.SeqFileData;
    for (int size : {0, 2906, 4379}) {
        SCOPED_TRACE(size);
        const QString path = writeFile("short.a", image.left(size));
        clearBoxes();
        // Each refused open names the path and its real size, stores nothing, and leaves
        // SeqFileData as it was before the first try.
        openFile(path);
        EXPECT_EQ(boxTexts(),
                  QStringList(QString("The file %1 is not a sequence image: %2 of 4380 bytes.")
                                  .arg(path)
                                  .arg(size)));
        EXPECT_TRUE(listLines().isEmpty());
        EXPECT_TRUE(headRows().isEmpty());
        EXPECT_TRUE(pointRows().isEmpty());
        EXPECT_EQ(w.SeqFileData, before);
    }
    clearBoxes();
    clearReceived();
    w.seqSend_Click();
    EXPECT_EQ(boxTexts(), QStringList("Please load a Sequence file first!"));
    // pump(100) lets the event loop run, so any command the send had queued would reach the load
    // before received() is checked.
    pump(100);
    EXPECT_TRUE(received().isEmpty()) << received().join('|').toStdString();

    // The whole image opens.
    clearBoxes();
    // The same bytes at full length open without a message and give six lines, so the refusals
    // above came from the length alone.
    openFile(writeFile("whole.a", image));
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(listLines().size(), 6);
}

TEST_F(SequenceTest, NoFileOrAFileThatCannotBeReadChangesNothing) {
    FormDOV& w = startOnPage();
    openFile(writeImage("good.a", dovsim::defaultSequence()));
    const QByteArray image = w.SeqFileData;
    const QStringList lines = listLines();
    clearBoxes();

    openFile(""); // cancelled
    // A cancelled dialog gives this one message and changes nothing.
    EXPECT_EQ(boxTexts(), QStringList("No file was selected."));
    clearBoxes();
    // A missing file and a folder both cannot be read; each gives one exclamation box naming the
    // path and leaves the list, the image and the 7 rows of good.a unchanged.
    for (const QString& path : {programFile("missing.a"), programFolder()}) {
        SCOPED_TRACE(path.toStdString());
        openFile(path);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().first().text.contains(path)) << boxes().first().text.toStdString();
        EXPECT_EQ(boxes().first().icon, kx::vbExclamation);
        clearBoxes();
        EXPECT_EQ(listLines(), lines);
        EXPECT_EQ(w.SeqFileData, image);
        EXPECT_EQ(pointRows().size(), 7);
    }
}

// ---- save -----------------------------------------------------------------------------------

TEST_F(SequenceTest, SaveWritesTheImageReadUnchangedToTestA) {
    FormDOV& w = startOnPage();
    const QString testA = programFile("test.a");
    // Nothing read yet: 4380 zero bytes, over an older file.
    writeFile("test.a", "older content that is replaced");
    w.seqSave->click();
    EXPECT_EQ(fileBytes(testA), QByteArray(4380, '\0'));

    // A file longer than an image: its first 4380 bytes; edits in the grids are no part of
    // the image, nor is a reset.
    const QByteArray image = dovsim::makeSequenceImage(dovsim::defaultSequence());
    // The file carries trailing bytes after the image; only its first 4380 bytes are kept and
    // later saved.
    openFile(writeFile("long.a", image + QByteArray("trailing bytes")));
    QAbstractItemModel* grid = w.DBGridSequence->model();
    // The table takes this edit of point 1's duration, yet the save below still writes the bytes
    // that were read.
    ASSERT_TRUE(grid->setData(grid->index(0, 1), "9.5", Qt::EditRole));
    EXPECT_EQ(pointRows()[0][1].toDouble(), 9.5);
    // The reset does not clear SeqFileData, so the save after it still writes the image.
    w.seqDelete_Click();
    w.seqSave->click();
    EXPECT_EQ(fileBytes(testA), image);
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

} // namespace
