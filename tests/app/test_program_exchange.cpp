// The exchange through the system-settings image: importing an image file, fetching and
// importing the load's image, and the transfer that writes the editor into a fresh fetch and
// sends it back (the simulated load stores what it receives).
#include "test_program_fixture.h"

#include <QDir>
#include <QGroupBox>
#include <QProgressBar>
#include <QToolButton>

#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "programs/program_image.h"
#include "tools/dovsim/images.h"

namespace {

using apptest::iconFile;
using apptest::pictureOf;

using progtest::ProgramTest;
using namespace kxapp;

// Twelve programs that use every field: on, off and short times below 60 s (the editor's
// limit), P/F times beyond it, zero times here and there, masks, all three run modes, and the
// chain 4 -> 9 -> 12 -> end from 4.
dovsim::SystemSpec richSpec() {
    dovsim::SystemSpec spec;
    for (int p = 0; p < 12; ++p)
        for (int s = 0; s < 10; ++s) {
            const int n = p * 10 + s;
            spec.programs[p][s] = dovsim::ProgramStep{quint8(1 + (n * 7) % 120),
                                                      qint16(n * 13),
                                                      qint16((n * 37) & 0xFF),
                                                      qint16((n * 3) % 600),
                                                      qint16(599 - n % 7 * 85),
                                                      qint16(n % 5 == 0 ? 0 : n),
                                                      quint8(n % 3)};
        }
    spec.chainStart = 3;
    spec.chain = {0, 0, 0, 9, 0, 0, 0, 0, 12, 0, 0, 0};
    return spec;
}

// The bytes the image holds for the programs and the chain: 4116 .. 5555 and 5557 .. 5569.
QByteArray programBytes(const QByteArray& image) {
    return image.mid(4116, 5556 - 4116) + image.mid(5557, 5570 - 5557);
}

class ProgramExchange : public ProgramTest {
  protected:
    // Imports `path` through the open dialog.
    void importFile(const QString& path) {
        answerDialogs(path);
        form().progOpen->click();
    }
    void setLoadImage(const QByteArray& image) {
        sim().withSimulator([&](dovsim::Simulator& s) { s.setSystemImage(image); });
    }
    QByteArray loadImage() {
        QByteArray image;
        sim().withSimulator([&](dovsim::Simulator& s) { image = s.systemImage(); });
        return image;
    }
    // Transfers and waits until the load has received the image.
    void transfer() {
        clearReceived();
        form().progSend->click();
        waitUntil([&] { return received().contains(":SYST:SET <block 5580 bytes>"); }, 5000);
    }
    // Back on the Program page after connecting.
    void showPage() {
        form().PageProgram_Click();
        clearBoxes();
        clearReceived();
    }
};

// ---- import of a file ---------------------------------------------------------------------------

TEST_F(ProgramExchange, ImportingAFileFillsEveryCellAndTheChain) {
    FormDOV& w = startOnPage();
    // The load's default image into the editor as it starts (every time ticked): P1 S1
    // exactly; its zero short time clears the short time's tick.
    importFile(writeFile("default.b", dovsim::makeSystemImage(dovsim::defaultSystem())));
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    ASSERT_EQ(kx::dialogCalls().size(), 1);
    const kx::DialogCall call = kx::dialogCalls()[0];
    EXPECT_EQ(call.kind, kx::DialogKind::Open);
    EXPECT_EQ(call.title, QString("Select a File to Open"));
    EXPECT_EQ(call.filter, QString("DOV7315 Sequence Files (*.B)|*.b"));
    EXPECT_EQ(call.initDir, kx::programFolder());
    EXPECT_EQ(cellRecord(0), QString("1,1,AUTO,0,1,1.0,1,0.5,1,0.8,0,Off,1"));
    EXPECT_EQ(w.txtMemSetting[0]->toolTip(), QString("P1 S1 Run as AUTO"));
    EXPECT_EQ(chainIndexes(), QList<int>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Every field of every step: the times as shown give the image's tenths again ("Off" is
    // 0), whatever state the ticks were left in.
    const dovsim::SystemSpec spec = richSpec();
    importFile(writeFile("rich.b", dovsim::makeSystemImage(spec)));
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    const char* const modes[] = {"SKIP", "AUTO", "MANUAL"};
    for (int p = 1; p <= 12; ++p)
        for (int s = 1; s <= 10; ++s) {
            const int k = StepCellIndex(p, s);
            const dovsim::ProgramStep& st = spec.programs[p - 1][s - 1];
            const QStringList f = SplitMemSetting(cellRecord(k));
            ASSERT_EQ(f.size(), 13) << k;
            EXPECT_EQ(f[0], QString::number(p));
            EXPECT_EQ(f[1], QString::number(s));
            EXPECT_EQ(f[2], QString(modes[st.runMode])) << k;
            EXPECT_EQ(f[3], QString::number(st.shortMask)) << k;
            const qint16 times[4] = {st.onTime, st.offTime, st.pfTime, st.shortTime};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(qRound(kx::Val(f[5 + 2 * i]) * 10), times[i]) << k << " time " << i;
            EXPECT_EQ(f[12], QString::number(st.memory)) << k;
            EXPECT_EQ(w.txtMemSetting[k]->text(), QString::number(st.memory));
        }
    EXPECT_EQ(chainIndexes(), QList<int>({0, 0, 0, 9, 0, 0, 0, 0, 12, 0, 0, 0, 3}));
    EXPECT_TRUE(w.frameMemorySetting->isHidden());
    EXPECT_FALSE(w.progSend->isEnabled()); // no load connected
    EXPECT_TRUE(w.ProgFilePath.isEmpty());
}

TEST_F(ProgramExchange, ImageFilesThatCannotBeImportedLeaveTheEditorAlone) {
    startOnPage();
    commitRecord(3, "1,4,AUTO,5,1,0.5,1,0.5,1,0.5,1,0.5,9");
    setChain({4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6});
    const QStringList records = cellRecords();
    const QList<int> chain = chainIndexes();

    QByteArray spoiled = dovsim::makeSystemImage(richSpec());
    spoiled[100] = char(spoiled[100] + 1);
    const struct {
        const char* name;
        QString path;
        QString message;
    } cases[] = {
        {"checksum", writeFile("spoiled.b", spoiled), "Checksum Error"},
        {"no file chosen", "", "No file was selected."},
        {"too short", writeFile("short.b", spoiled.left(5000)),
         "The file " + QDir::toNativeSeparators(programFile("short.b")) +
             " is not a program image: 5000 of 5580 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearBoxes();
        importFile(c.path);
        EXPECT_EQ(boxTexts(), QStringList({c.message}));
        EXPECT_EQ(cellRecords(), records);
        EXPECT_EQ(chainIndexes(), chain);
    }
}

TEST_F(ProgramExchange, StepsAndLinksOutOfRangeAreLeftOutAndNamed) {
    FormDOV& w = startOnPage();
    QByteArray image = dovsim::makeSystemImage(richSpec());
    ProgramStepBytes bad = ReadProgramStep(image, 2, 3);
    bad.memory = 150;
    WriteProgramStep(image, 2, 3, bad);
    bad = ReadProgramStep(image, 7, 1);
    bad.shortMask = 300;
    WriteProgramStep(image, 7, 1, bad);
    WriteChainLink(image, 5, 13);
    WriteChainStart(image, 12);
    WriteImageChecksum(image);
    setChain({0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 2});
    importFile(writeFile("bad.b", image));
    EXPECT_EQ(boxTexts(),
              QStringList({"These settings of the program image are out of range and "
                           "were not imported: P2 S3 (memory 151), chain after P5 (13), "
                           "P7 S1 (mask 300), chain start (13)"}));
    EXPECT_EQ(cellRecord(StepCellIndex(2, 3)), QString());
    EXPECT_EQ(cellRecord(StepCellIndex(7, 1)), QString());
    EXPECT_EQ(SplitMemSetting(cellRecord(StepCellIndex(7, 2))).size(), 13);
    EXPECT_EQ(chainIndexes(), QList<int>({0, 0, 0, 9, 7, 0, 0, 0, 12, 0, 0, 0, 2}));
    EXPECT_TRUE(w.frameMemorySetting->isHidden());
}

// ---- without a load -------------------------------------------------------------------------

TEST_F(ProgramExchange, WithoutALoadTheOperatorIsAskedAndTheFetchYieldsNothing) {
    FormDOV& w = startOnPage();
    answerBoxes(kx::vbNo);
    w.progLoad_Click();
    w.progSend_Click();
    EXPECT_EQ(boxTexts(), QStringList({"Device is not Connected, Continue?",
                                       "Device is not Connected, Continue?"}));
    EXPECT_EQ(boxes()[0].buttons, kx::vbYesNo);

    // Yes: the fetch leaves no file; the import says so, the transfer ends silently.
    QFile stale(kx::tempFile("DOVProg.b"));
    kx::ensureTempFolder();
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(dovsim::makeSystemImage(dovsim::defaultSystem()));
    stale.close();
    QFile::remove(kx::tempFile("DOVProgUpload.b"));
    answerBoxes(kx::vbYes);
    clearBoxes();
    w.progLoad_Click();
    EXPECT_EQ(boxTexts(), QStringList({"Device is not Connected, Continue?",
                                       "No file was loaded from device."}));
    EXPECT_FALSE(QFile::exists(kx::tempFile("DOVProg.b"))); // the old image went first
    EXPECT_TRUE(w.ProgFilePath.isEmpty());
    EXPECT_EQ(cellRecords(), QStringList(120, QString()));
    clearBoxes();
    w.progSend_Click();
    EXPECT_EQ(boxTexts(), QStringList({"Device is not Connected, Continue?"}));
    EXPECT_FALSE(QFile::exists(kx::tempFile("DOVProgUpload.b")));
}

// ---- with the simulated load ------------------------------------------------------------------

TEST_F(ProgramExchange, FetchingImportsTheLoadsImageAndEnablesTheTransfer) {
    startOnPage();
    APP_CONNECT_OR_SKIP();
    showPage();
    FormDOV& w = form();
    EXPECT_TRUE(w.progLoad->isEnabled());
    EXPECT_EQ(pictureOf(w.progLoad), iconFile("\\ICON\\SEQOUT.JPG"));
    const dovsim::SystemSpec spec = richSpec();
    setLoadImage(dovsim::makeSystemImage(spec));
    w.progLoad->click();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(received().contains(":SYST:SET?"));
    EXPECT_TRUE(kx::dialogCalls().isEmpty()); // the fetched file is imported without asking
    EXPECT_TRUE(w.ProgFilePath.isEmpty());
    EXPECT_EQ(cellRecord(StepCellIndex(12, 10)).split(',').last(),
              QString::number(spec.programs[11][9].memory));
    EXPECT_EQ(chainIndexes(), QList<int>({0, 0, 0, 9, 0, 0, 0, 0, 12, 0, 0, 0, 3}));
    EXPECT_TRUE(w.progSend->isEnabled());
    EXPECT_EQ(pictureOf(w.progSend), iconFile("\\ICON\\SEQINTO.JPG"));
    QFile fetched(kx::tempFile("DOVProg.b"));
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), dovsim::makeSystemImage(spec)); // it stays in the folder

    // The next Open asks for a file again.
    answerDialogs("");
    w.progOpen->click();
    EXPECT_EQ(kx::dialogCalls().size(), 1);
    EXPECT_EQ(boxTexts(), QStringList({"No file was selected."}));

    // A fetched image with a wrong checksum is neither imported nor sent to.
    w.progReset_Click();
    clearBoxes();
    sim().setFaults([] {
        dovsim::Faults f;
        f.spoilChecksum = true;
        return f;
    }());
    w.progLoad->click();
    clearReceived();
    w.progSend->setEnabled(true);
    w.progSend->click();
    EXPECT_EQ(boxTexts(), QStringList({"Checksum Error", "Checksum Error"}));
    EXPECT_EQ(cellRecords(), QStringList(120, QString()));
    EXPECT_FALSE(received().contains(":SYST:SET <block 5580 bytes>"));
}

// A temporary folder that is not private is not used: the fetch and the transfer say why and
// stop; the planted image is neither imported nor deleted, and nothing is written or sent.
TEST_F(ProgramExchange, AFolderThatIsNotPrivateStopsTheFetchAndTheTransfer) {
    startOnPage();
    APP_CONNECT_OR_SKIP();
    showPage();
    FormDOV& w = form();
    const QByteArray planted = dovsim::makeSystemImage(richSpec()); // a valid image
    for (const char* kind : {"link", "open to others"}) {
        SCOPED_TRACE(kind);
        const QString folder = kxtest::makeTempFolderNotPrivate(kind, {"DOVProgUpload.b"});
        QFile plant(folder + "/DOVProg.b");
        ASSERT_TRUE(plant.open(QIODevice::WriteOnly));
        plant.write(planted);
        plant.close();
        const QString why =
            QString("The temporary folder %1 is not used: %2.")
                .arg(kx::tempFolder(), kind == QString("link")
                                           ? "it is a link"
                                           : "it is open to other users (mode 0777)");
        clearBoxes();
        clearReceived();
        w.progLoad->click();
        w.progSend->setEnabled(true);
        w.progSend->click();
        EXPECT_EQ(boxTexts(), QStringList({why, why}));
        EXPECT_EQ(boxes().value(0).icon, kx::vbCritical);
        EXPECT_EQ(cellRecords(), QStringList(120, QString()));
        EXPECT_TRUE(received().isEmpty()) << received().join('|').toStdString();
        EXPECT_EQ(kxtest::plantedText(folder, "DOVProg.b"), planted);
        EXPECT_EQ(kxtest::plantedText(folder, "DOVProgUpload.b"), "planted");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
    kxtest::removeTempFolder();
}

TEST_F(ProgramExchange, AnImportFollowedByATransferSendsTheSameProgramsBack) {
    startOnPage();
    APP_CONNECT_OR_SKIP();
    showPage();
    FormDOV& w = form();
    dovsim::SystemSpec spec = richSpec();
    setLoadImage(dovsim::makeSystemImage(spec));
    w.progLoad->click();
    ASSERT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    // Meanwhile the load's other settings changed: the transfer keeps those of the fresh
    // fetch and writes the editor's programs and chain into it.
    dovsim::SystemSpec changed = spec;
    changed.deviceData = QByteArray(4112, char(0x3C));
    changed.byte5556 = 0x11;
    changed.tail = QByteArray(10, char(0x77));
    changed.programs[0][0].memory = 99;
    changed.chain[0] = 5;
    setLoadImage(dovsim::makeSystemImage(changed));
    transfer();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(w.frameProgress->isHidden());
    EXPECT_TRUE(w.frameMemorySetting->isHidden());
    EXPECT_EQ(w.frameProgress->title(), QString("The Progress of Updating Program Setting"));
    EXPECT_EQ(w.pbProg->value(), 12);
    EXPECT_EQ(w.pbSeq->value(), 10);
    dovsim::SystemSpec expected = spec;
    expected.deviceData = changed.deviceData;
    expected.byte5556 = changed.byte5556;
    expected.tail = changed.tail;
    const QByteArray sent = loadImage();
    EXPECT_EQ(sent, dovsim::makeSystemImage(expected));
    EXPECT_EQ(programBytes(sent), programBytes(dovsim::makeSystemImage(spec)));
    QFile upload(kx::tempFile("DOVProgUpload.b"));
    ASSERT_TRUE(upload.open(QIODevice::ReadOnly));
    EXPECT_EQ(upload.readAll(), sent);
    EXPECT_TRUE(w.progSend->isEnabled()); // a transfer does not change it
}

TEST_F(ProgramExchange, TheTransferWritesEditedStepsAndKeepsTheLoadsBytesForEmptyCells) {
    startOnPage();
    APP_CONNECT_OR_SKIP();
    showPage();
    FormDOV& w = form();
    const dovsim::SystemSpec spec = richSpec();
    const QByteArray original = dovsim::makeSystemImage(spec);
    setLoadImage(original);

    // After a reset only P3 S7 is written, and the chain is P02 -> P05, start P02.
    commitRecord(StepCellIndex(3, 7), "3,7,MANUAL,129,1,59.9,1,0.01,1,119.9,0,Off,120");
    commitRecord(StepCellIndex(12, 10), "12,10,SKIP,0,1,0.5,1,0.5,1,0.5,1,0.5,1");
    setChain({0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    w.progSend->setEnabled(true);
    transfer();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    const QByteArray sent = loadImage();
    ASSERT_TRUE(ImageChecksumValid(sent));
    ProgramStepBytes p3s7;
    p3s7.memory = 119;
    p3s7.runMode = 2;
    p3s7.shortMask = 129;
    p3s7.onTime = 599; // 57 02
    p3s7.offTime = 0;  // 0.01
    p3s7.pfTime = 1199;
    p3s7.shortTime = 0; // "Off"
    EXPECT_EQ(ReadProgramStep(sent, 3, 7), p3s7);
    EXPECT_EQ(ReadProgramStep(sent, 12, 10).memory, 0);
    EXPECT_EQ(ReadProgramStep(sent, 12, 10).onTime, 5);
    // Every other step is the load's own.
    for (int p = 1; p <= 12; ++p) {
        for (int s = 1; s <= 10; ++s) {
            if ((p == 3 && s == 7) || (p == 12 && s == 10)) continue;
            EXPECT_EQ(ReadProgramStep(sent, p, s), ReadProgramStep(original, p, s))
                << p << " " << s;
        }
    }
    QList<int> links;
    for (int p = 1; p <= 12; ++p)
        links << ReadChainLink(sent, p);
    EXPECT_EQ(links, QList<int>({0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ReadChainStart(sent), 1);

    // A step whose value does not fit the image stops the transfer before anything is sent.
    commitRecord(StepCellIndex(1, 1), "1,1,AUTO,0,1,0.5,1,0.5,1,0.5,1,0.5,0");
    clearBoxes();
    clearReceived();
    w.progSend->click();
    EXPECT_EQ(boxTexts(), QStringList({"Program not transferred: P1 S1 holds a value that the "
                                       "load cannot take (memory 0)"}));
    EXPECT_FALSE(received().contains(":SYST:SET <block 5580 bytes>"));
    EXPECT_TRUE(w.frameProgress->isHidden());
    EXPECT_EQ(loadImage(), sent);

    // So does a run mode typed as none of the list's texts: the editor would still show the
    // run mode of the step before.
    commitRecord(StepCellIndex(1, 1), "1,1,MANUAL,0,1,0.5,1,0.5,1,0.5,1,0.5,5");
    w.cmbMemRun->setEditText("Auto");
    kxapp::setTag(w.frameMemorySetting, QString::number(StepCellIndex(1, 2)));
    w.cmdMemSetOK_Click();
    ASSERT_EQ(cellRecord(StepCellIndex(1, 2)), QString("1,1,Auto,0,1,0.5,1,0.5,1,0.5,1,0.5,5"));
    clearBoxes();
    clearReceived();
    w.progSend->click();
    EXPECT_EQ(boxTexts(), QStringList({"Program not transferred: P1 S2 holds a value that the "
                                       "load cannot take (run mode Auto)"}));
    EXPECT_FALSE(received().contains(":SYST:SET <block 5580 bytes>"));
}

} // namespace
