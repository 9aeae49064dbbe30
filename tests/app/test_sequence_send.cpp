// The sequence page with the simulated load: the send (its guards, the order of the
// commands, the point range, edited values) and the fetch from the load.
#include "test_sequence_fixture.h"

#include <QDir>
#include <QToolButton>

#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/folders.h"

namespace {

using seqtest::SequenceTest;

// The five commands of one point, with its values as the table holds them.
QStringList pointCommands(int index, const QString& dur, const QString& amps, const QString& rise,
                          const QString& fall) {
    // The point index command comes first, choosing the point that the next four commands set;
    // TIME uses the long keyword spelling, the other three the short one.
    return {QString(":SEQ:EDIT:POIN %1").arg(index), ":SEQuence:POINt:TIME " + dur,
            ":SEQ:POIN:CURR " + amps, ":SEQ:POIN:RISE " + rise, ":SEQ:POIN:FALL " + fall};
}

// Row of DBGridHead by its item.
int headRow(FormDOV& w, const QString& item) {
    // Scans column 0 for the exact item text; -1 means no row matches, which callers assert
    // against before using the row.
    QAbstractItemModel* m = w.DBGridHead->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == item) return r;
    return -1;
}

TEST_F(SequenceTest, SendGuardsWithoutALoadAndWithoutASequence) {
    // A file is opened while no load is connected, so the send refuses with a critical box before
    // it checks anything else.
    FormDOV& w = startOnPage();
    openFile(writeImage("seq.a", dovsim::defaultSequence()));
    clearBoxes();
    w.seqSend_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString("Please Setup Device first, and then try again!"));
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);

    APP_CONNECT_OR_SKIP();
    ASSERT_TRUE(connectForSend()); // the page switch resets the page
    // Once connected, SeqLoad is enabled.
    EXPECT_TRUE(w.SeqLoad->isEnabled());
    // The reset emptied the list, so although seq.a was opened earlier, the send asks for a file,
    // with an information icon.
    w.seqSend_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString("Please load a Sequence file first!"));
    EXPECT_EQ(boxes()[0].icon, kx::vbInformation);

    // A checksum error leaves the list empty: the same refusal.
    QByteArray bad = dovsim::makeSequenceImage(dovsim::defaultSequence());
    // Raising one byte fails the checksum, so the list stays empty.
    bad[100] = char(bad[100] + 1);
    openFile(writeFile("bad.a", bad));
    clearBoxes();
    w.seqSend_Click();
    EXPECT_EQ(boxTexts(), QStringList("Please load a Sequence file first!"));
    // After the event loop has run, received() is empty: the refusal sends nothing to the load.
    pump(100);
    EXPECT_TRUE(received().isEmpty()) << received().join('|').toStdString();
}

TEST_F(SequenceTest, SendSendsModeRangesHeaderAndThePointsOfTheLoopInOrder) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    ASSERT_TRUE(connectForSend());
    openFile(writeImage("seq.a", dovsim::defaultSequence()));
    EXPECT_TRUE(w.seqSend->isEnabled());
    ASSERT_EQ(pointRows().size(), 7);
    // Only the commands of this send are compared.
    clearReceived();

    // Points 2 to 7 of the loop, though point 1 is in the table.
    QStringList expected = {":MODE CCH",  ":SEQ:VOLT:RANG H", ":SEQ:END:LOAD 0",
                            ":SEQ:REP 5", ":SEQ:LOOP:STAR 2", ":SEQ:END 7"};
    // Values are sent as the table holds them; point 3's slews, 200 × 0.01, go out as "2".
    expected << pointCommands(2, "0.5", "2.5", "0.5", "0.5")
             << pointCommands(3, "0.05", "5", "2", "2")
             << pointCommands(4, "0.002", "0.5", "0.25", "0.25")
             << pointCommands(5, "0", "3", "1.5", "1") << pointCommands(6, "0", "1.2", "0.8", "0.8")
             << pointCommands(7, "0", "0.8", "0.1", "0.1");
    EXPECT_EQ(sendAndReceive(expected.size()), expected);
    // One 200 ms pause after every command.
    EXPECT_EQ(pauses(), expected.size());
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    // The load now holds what was sent.
    dovsim::SequenceSpec loaded;
    // withSimulator gives access to the simulator's state; its points are indexed from 0, so
    // points[2] is point 3 and points[3] is point 4.
    sim().withSimulator([&](dovsim::Simulator& s) { loaded = s.sequence(); });
    EXPECT_EQ(loaded.loopStart, 2);
    EXPECT_EQ(loaded.loopEnd, 7);
    EXPECT_EQ(loaded.repeat, 5);
    EXPECT_DOUBLE_EQ(loaded.points[2].amps, 5.0);
    EXPECT_DOUBLE_EQ(loaded.points[3].seconds, 0.002);
}

TEST_F(SequenceTest, ModeAndRangeCommandsFollowTheListLines) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    ASSERT_TRUE(connectForSend());
    const struct {
        // Codes written into the image, with the first two commands each case expects.
        quint8 mode, range, voltRange;
        const char* modeCommand;
        const char* rangeCommand;
    } cases[] = {
        {0, 0, 1, ":MODE CCL", ":SEQ:VOLT:RANG L"}, // the current range, not the VRange row
        {1, 1, 0, ":MODE CRH", ":SEQ:VOLT:RANG H"},
        {2, 0, 0, ":MODE CRL", ":SEQ:VOLT:RANG L"}, // CV: its line holds no "CC"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modeCommand);
        dovsim::SequenceSpec spec = dovsim::defaultSequence();
        spec.modeCode = c.mode;
        spec.rangeCode = c.range;
        spec.voltRange = c.voltRange;
        spec.loopStart = 1;
        spec.loopEnd = 1;
        openFile(writeImage("mode.a", spec));
        clearReceived();
        // 11 commands are expected: six for the header and five for the single point.
        const QStringList got = sendAndReceive(11);
        ASSERT_GE(got.size(), 2);
        // The mode command is built from the Mode line and the current range: case 0 sends L even
        // though its VRange row is 1.
        EXPECT_EQ(got[0], QString(c.modeCommand));
        EXPECT_EQ(got[1], QString(c.rangeCommand));
        EXPECT_EQ(got.size(), 11);
    }
    (void)w;
}

TEST_F(SequenceTest, EditedValuesAreSentAndTheEditedLoopBoundsChooseThePoints) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    ASSERT_TRUE(connectForSend());
    openFile(writeImage("seq.a", dovsim::defaultSequence()));

    // The operator edits the "Set" column: loop 3 to 5, and point 4's duration.
    QAbstractItemModel* head = w.DBGridHead->model();
    const int start = headRow(w, "The start point of loop (A)");
    const int end = headRow(w, "The end point of loop (B)");
    ASSERT_GE(start, 0);
    ASSERT_GE(end, 0);
    // Column 2 is "Set"; the send takes the loop bounds from it.
    ASSERT_TRUE(head->setData(head->index(start, 2), "3", Qt::EditRole));
    ASSERT_TRUE(head->setData(head->index(end, 2), "5", Qt::EditRole));
    QAbstractItemModel* points = w.DBGridSequence->model();
    // Row 3 is point 4; its duration becomes 1.25.
    ASSERT_TRUE(points->setData(points->index(3, 1), "1.25", Qt::EditRole));
    clearReceived();

    // A loop of 3 to 5 gives 6 + 3 × 5 = 21 commands; points 1, 2, 6 and 7 stay in the table but
    // are not sent.
    QStringList expected = {":MODE CCH",  ":SEQ:VOLT:RANG H", ":SEQ:END:LOAD 0",
                            ":SEQ:REP 5", ":SEQ:LOOP:STAR 3", ":SEQ:END 5"};
    expected << pointCommands(3, "0.05", "5", "2", "2")
             << pointCommands(4, "1.25", "0.5", "0.25", "0.25")
             << pointCommands(5, "0", "3", "1.5", "1");
    EXPECT_EQ(sendAndReceive(expected.size()), expected);
}

TEST_F(SequenceTest, ValuesAreSentAsPlainDecimalTextNeverInExponentForm) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    ASSERT_TRUE(connectForSend());
    openFile(writeImage("seq.a", dovsim::defaultSequence()));

    // Typed values that the number-to-text conversion writes with an exponent.
    QAbstractItemModel* head = w.DBGridHead->model();
    // Start and end are both 4, so one point is sent; setData without a role uses Qt::EditRole.
    ASSERT_TRUE(head->setData(head->index(headRow(w, "The start point of loop (A)"), 2), "4"));
    ASSERT_TRUE(head->setData(head->index(headRow(w, "The end point of loop (B)"), 2), "4"));
    ASSERT_TRUE(head->setData(head->index(headRow(w, "On_End_Of_Seq Value"), 2), "1.5e-7"));
    ASSERT_TRUE(head->setData(head->index(headRow(w, "Repeat Count(0:inf)"), 2), "1E+15"));
    QAbstractItemModel* points = w.DBGridSequence->model();
    ASSERT_TRUE(points->setData(points->index(3, 1), "1e300"));
    ASSERT_TRUE(points->setData(points->index(3, 2), "12345678901234567"));
    ASSERT_TRUE(points->setData(points->index(3, 3), "0.00001"));
    ASSERT_TRUE(points->setData(points->index(3, 4), "-2.5E-10"));
    clearReceived();

    // Each value goes out as plain decimal text: "1.5e-7" as 0.00000015, "1E+15" as 1 and 15
    // zeros, "1e300" as 1 and 300 zeros, "-2.5E-10" as -0.00000000025, and 12345678901234567 as
    // 12345678901234600, fifteen significant digits padded with zeros.
    const QStringList expected = {":MODE CCH",
                                  ":SEQ:VOLT:RANG H",
                                  ":SEQ:END:LOAD 0.00000015",
                                  ":SEQ:REP 1000000000000000",
                                  ":SEQ:LOOP:STAR 4",
                                  ":SEQ:END 4",
                                  ":SEQ:EDIT:POIN 4",
                                  ":SEQuence:POINt:TIME 1" + QString(300, '0'),
                                  ":SEQ:POIN:CURR 12345678901234600",
                                  ":SEQ:POIN:RISE 0.00001",
                                  ":SEQ:POIN:FALL -0.00000000025"};
    EXPECT_EQ(sendAndReceive(expected.size()), expected);
}

TEST_F(SequenceTest, MissingOrEmptyHeaderValuesSendNothingAndLeaveTheirBoundZero) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    ASSERT_TRUE(connectForSend());
    openFile(writeImage("seq.a", dovsim::defaultSequence()));

    // No start row: the points run from 0; an emptied repeat value sends nothing.
    modDOVScreen::MainDatabase->Execute("DELETE FROM DOVSeqHead WHERE Item = ?",
                                        {"The start point of loop (A)"});
    // "Update" is quoted because UPDATE is an SQL keyword; with a NULL repeat value, no :SEQ:REP
    // is sent.
    modDOVScreen::MainDatabase->Execute("UPDATE DOVSeqHead SET \"Update\" = NULL WHERE Item = ?",
                                        {"Repeat Count(0:inf)"});
    clearReceived();
    // Four header commands plus five for each of points 1 to 7: 4 + 5 × 7 = 39.
    QStringList got = sendAndReceive(4 + 5 * 7);
    ASSERT_EQ(got.size(), 4 + 5 * 7);
    EXPECT_EQ(got.mid(0, 4),
              QStringList({":MODE CCH", ":SEQ:VOLT:RANG H", ":SEQ:END:LOAD 0", ":SEQ:END 7"}));
    EXPECT_EQ(got[4], QString(":SEQ:EDIT:POIN 1"));

    // No end row: no points at all.
    modDOVScreen::MainDatabase->Execute("DELETE FROM DOVSeqHead WHERE Item = ?",
                                        {"The end point of loop (B)"});
    clearReceived();
    // With the end row gone, the bound stays zero, so neither :SEQ:END nor any point is sent.
    got = sendAndReceive(3);
    // After pump(200), all of received() is compared, so any command arriving after the three
    // would show.
    pump(200);
    EXPECT_EQ(received(), QStringList({":MODE CCH", ":SEQ:VOLT:RANG H", ":SEQ:END:LOAD 0"}));
    (void)w;
}

// ---- the fetch ------------------------------------------------------------------------------

TEST_F(SequenceTest, LoadFetchesTheLoadsSequenceAndOpensIt) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    // The page switch after connecting resets the page and enables SeqLoad.
    w.pageSequence_Click();
    EXPECT_TRUE(w.SeqLoad->isEnabled());
    dovsim::SequenceSpec spec = dovsim::defaultSequence();
    spec.loopStart = 1;
    spec.loopEnd = 4;
    spec.repeat = 9;
    // A loop of 1 to 4 with repeat 9 makes the fetched sequence differ from the default, so the
    // checks below show it came from the load.
    sim().withSimulator([&](dovsim::Simulator& s) { s.setSequence(spec); });
    clearBoxes();
    clearReceived();

    w.SeqLoad->click();
    EXPECT_TRUE(received().contains(":MEM:FILE:SEQ?")) << received().join('|').toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    QByteArray stored;
    // The expected bytes are built from the simulator's sequence; the fetched file in the
    // temporary folder must match them exactly.
    sim().withSimulator(
        [&](dovsim::Simulator& s) { stored = dovsim::makeSequenceImage(s.sequence()); });
    QFile fetched(kx::tempFile("DOVSeq.a"));
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), stored);
    EXPECT_EQ(listLines().size(), 6);
    EXPECT_EQ(w.SeqFileData, stored);
    EXPECT_EQ(pointRows().size(), 4);
    // Head row 3 is the repeat count; column 1 holds the value read, 9.
    EXPECT_EQ(headRows().value(3).value(1).toInt(), 9);
    // The image came from the load, not from a chosen file, so SeqFilePath stays empty.
    EXPECT_TRUE(w.SeqFilePath.isEmpty());
    EXPECT_TRUE(w.seqSend->isEnabled());
}

TEST_F(SequenceTest, LoadWithoutALoadAsksAndOnNoDoesNothing) {
    FormDOV& w = startOnPage();
    // An image of an earlier fetch is in the temporary folder.
    ASSERT_TRUE(kx::ensureTempFolder());
    const QString old = kx::tempFile("DOVSeq.a");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dovsim::makeSequenceImage(dovsim::defaultSequence()));
    }
    // The next question is answered with No.
    answerBoxes(kx::vbNo);
    w.SeqLoad_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString("Device is not Connected, Continue?"));
    EXPECT_EQ(boxes()[0].buttons, kx::vbYesNo);
    // On No, the earlier image stays in place and nothing is opened.
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_TRUE(listLines().isEmpty());

    // Yes: the control fetches (and, without a load, leaves no file), so nothing is opened.
    clearBoxes();
    answerBoxes(kx::vbYes);
    // On Yes, the same question is asked, the earlier image is removed and no new one appears, so
    // the list stays empty.
    w.SeqLoad_Click();
    EXPECT_EQ(boxTexts(), QStringList("Device is not Connected, Continue?"));
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(listLines().isEmpty());
}

// A temporary folder that is not private is not used: Load says why, shows nothing, fetches
// nothing and deletes nothing; a planted image with a valid checksum stays unread.
TEST_F(SequenceTest, LoadRefusesATemporaryFolderThatIsNotPrivate) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    ASSERT_TRUE(connectForSend());
    const QByteArray planted = dovsim::makeSequenceImage(dovsim::defaultSequence());
    // Each kind builds a folder with makeTempFolderNotPrivate and plants a valid image in it.
    for (const char* kind : {"link", "open to others"}) {
        SCOPED_TRACE(kind);
        const QString folder = kxtest::makeTempFolderNotPrivate(kind, {});
        QFile plant(folder + "/DOVSeq.a");
        ASSERT_TRUE(plant.open(QIODevice::WriteOnly));
        plant.write(planted);
        plant.close();
        clearBoxes();
        clearReceived();
        w.SeqLoad->click();
        ASSERT_EQ(boxes().size(), 1);
        // The message names the folder and the reason for its kind.
        EXPECT_EQ(boxes()[0].text,
                  QString("The temporary folder %1 is not used: %2.")
                      .arg(kx::tempFolder(), kind == QString("link")
                                                 ? "it is a link"
                                                 : "it is open to other users (mode 0777)"));
        EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
        EXPECT_TRUE(listLines().isEmpty());
        EXPECT_TRUE(pointRows().isEmpty());
        EXPECT_TRUE(received().isEmpty()) << received().join('|').toStdString();
        // The planted file is unchanged: it was neither read nor deleted.
        EXPECT_EQ(kxtest::plantedText(folder, "DOVSeq.a"), planted);
    }
    // The folder is removed after both kinds, so later tests do not find it.
    kxtest::removeTempFolder();
}

// A fetch that fails leaves nothing to open: neither the image of an earlier fetch nor a part
// of the new one.
TEST_F(SequenceTest, AFailedFetchOpensNothing) {
    FormDOV& w = startOnPage();
    APP_CONNECT_OR_SKIP();
    ASSERT_TRUE(connectForSend());
    ASSERT_TRUE(kx::ensureTempFolder());
    // A stale image of an earlier fetch is in place before the fetch.
    QFile stale(kx::tempFile("DOVSeq.a"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(dovsim::makeSequenceImage(dovsim::defaultSequence()));
    stale.close();
    // The fault cutBlockAfter 1000 makes the fetch fail partway through the block.
    sim().setFaults([] {
        dovsim::Faults f;
        f.cutBlockAfter = 1000;
        return f;
    }());
    w.SeqLoad->click();
    EXPECT_TRUE(received().contains(":MEM:FILE:SEQ?"));
    // The stale image is removed, and no part of the new one is left in its place.
    EXPECT_FALSE(QFile::exists(kx::tempFile("DOVSeq.a")));
    EXPECT_TRUE(listLines().isEmpty());
    EXPECT_TRUE(pointRows().isEmpty());
    // The temporary folder holds no files at all, hidden ones included.
    EXPECT_EQ(QDir(kx::tempFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
