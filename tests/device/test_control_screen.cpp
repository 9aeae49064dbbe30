// The load's screen: its bitmap and its raw dump fetched over VISA and the serial port, the
// rendering of a dump on the screen picture, and the engineering buttons around them.
#include "transfers_fixture.h"

#include "device/control/form_state.h"
#include "tools/dovsim/screen.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTime>

namespace {

using namespace ctrltest;
using kxdevice::ownVisible;

// Adds helpers that build the expected dump and bitmap from the simulator's current screen lines.
// The simulator's one-based channel is turned into a zero-based index.
class ControlScreen : public TransfersFixture {
  protected:
    QByteArray simRawScreen() {
        QByteArray dump;
        sim().withSimulator([&](dovsim::Simulator& s) {
            dump = dovsim::makeRawScreen(s.screenLines(), s.currentChannel() - 1);
        });
        return dump;
    }
    QByteArray simScreenBmp() {
        QByteArray bmp;
        sim().withSimulator([&](dovsim::Simulator& s) {
            bmp = dovsim::makeScreenBmp(s.screenLines(), s.currentChannel() - 1);
        });
        return bmp;
    }
    // Every picture is converted to RGB32 so comparisons ignore how the file stored its pixels.
    static QImage picture(const QString& name) {
        return QImage(temp(name)).convertToFormat(QImage::Format_RGB32);
    }
    QImage canvas() { return ui().Picture1->image().convertToFormat(QImage::Format_RGB32); }
    // Renders a dump through "Outp into BMP".
    QImage render(const QByteArray& dump) {
        // cmdWork renders DispOutD.dat into DOV200K.bmp; render returns that file.
        writeTemp("DispOutD.dat", dump);
        ui().cmdWork->click();
        return picture("DOV200K.bmp");
    }
    // The engineering view shown, with the connection frame that holds the picture.
    void showEngineeringView() {
        // The engineering view alone is not enough: cmdConnect must also be clicked to show the
        // connection frame that holds the picture.
        ctrl().DisplayCmd(true);
        ui().cmdConnect->click();
    }
};

// GetBMPFile sends one ":DISP:OUTP?" and stores the raw dump. It renders DOV.bmp at 320×240
// exactly as the simulator's renderer would and draws it on the canvas, though the picture stays
// hidden.
TEST_F(ControlScreen, GetBMPFileOverVisaRendersTheLoadsRawDump) {
    attachGpib();
    ASSERT_TRUE(kx::ensureTempFolder());
    EXPECT_TRUE(ctrl().GetBMPFile());
    EXPECT_EQ(received(), QStringList({":DISP:OUTP?"}));
    EXPECT_EQ(readTemp("DispOutD.dat"), simRawScreen());
    const QImage expected = dovsim::renderRawScreen(simRawScreen());
    EXPECT_EQ(picture("DOV.bmp"), expected);
    EXPECT_EQ(picture("DOV.bmp").size(), QSize(320, 240));
    EXPECT_EQ(canvas(), expected);
    // The picture shows only in the engineering view.
    EXPECT_FALSE(ownVisible(ui().Picture1));
    // A GPIB resource keeps the capture's time-out.
    EXPECT_EQ(ctrl().devDOV->IO()->Timeout(), 2000);
}

// Without the temp folder the capture fails before anything is sent, and the folder is not
// created.
TEST_F(ControlScreen, GetBMPFileDoesNotCreateTheFolder) {
    attachGpib();
    EXPECT_FALSE(ctrl().GetBMPFile());
    EXPECT_FALSE(kx::tempFolderExists());
    EXPECT_TRUE(received().isEmpty());
}

// Replies are definite-length blocks: '#', a digit counting the length digits, the length, then
// the data. Worked: "#10" carries 0 bytes and "#11Z" carries 1, and both fail with no file;
// "#12YZ" carries 2 bytes and succeeds.
TEST_F(ControlScreen, BlocksOfFewerThanTwoBytesAreFailuresAndWriteNothing) {
    ScriptedSocket far;
    kxtest::writeResourceFile({"GPIB0::7::INSTR " + far.resource()});
    attachVisa(ctrl(), "GPIB0::7::INSTR");
    ui().cmbVISARes->setEditText("GPIB0::7::INSTR");
    ASSERT_TRUE(far.accept());
    ASSERT_TRUE(kx::ensureTempFolder());
    struct Case {
        const char* reply;
        bool ok;
    } cases[] = {{"#10\n", false}, {"#11Z\n", false}, {"#12YZ\n", true}};
    for (const Case& c : cases) {
        QFile::remove(temp("DOVcap.bmp"));
        far.reply(c.reply);
        EXPECT_EQ(ctrl().GetScreenVisa(temp("DOVcap.bmp"), 2), c.ok) << c.reply;
        EXPECT_EQ(far.written(), QByteArray(":DISP:COL?\n"));
        EXPECT_EQ(exists("DOVcap.bmp"), c.ok) << c.reply;
    }
    // This resource is expected to end up with a 1500 time-out after the captures.
    EXPECT_EQ(ctrl().devDOV->IO()->Timeout(), 1500);

    // A one-byte raw dump also fails, and neither the dump nor the picture is written.
    far.reply("#11Z\n");
    EXPECT_FALSE(ctrl().GetBMPFile());
    EXPECT_EQ(far.written(), QByteArray(":DISP:OUTP?\n"));
    EXPECT_FALSE(exists("DOV.bmp"));
    EXPECT_FALSE(exists("DispOutD.dat"));
}

// When the name lacks "bmp", the dump always goes to DispOutD.dat, the named file is not created,
// and nothing is drawn.
TEST_F(ControlScreen, RawDumpForANameWithoutBmpIsStoredNotRendered) {
    attachGpib();
    ASSERT_TRUE(kx::ensureTempFolder());
    EXPECT_TRUE(ctrl().GetScreenVisa(temp("capture.dat"), 1));
    EXPECT_EQ(readTemp("DispOutD.dat"), simRawScreen()); // whatever the name
    EXPECT_FALSE(exists("capture.dat"));
    EXPECT_EQ(canvas().pixel(100, 100), qRgb(0, 0, 0)); // nothing drawn

    // "Get OutP" over VISA is the same capture into the dump file.
    QFile::remove(temp("DispOutD.dat"));
    clearReceived();
    ui().cmdGetCTRLScrn->click();
    EXPECT_EQ(received(), QStringList({":DISP:OUTP?"}));
    EXPECT_EQ(readTemp("DispOutD.dat"), simRawScreen());
    EXPECT_EQ(canvas().pixel(100, 100), qRgb(0, 0, 0));

    // Any case of "bmp" in the name renders.
    EXPECT_TRUE(ctrl().GetScreenVisa(temp("shot.Bmp"), 1));
    // "shot.Bmp" renders, so the "bmp" match ignores case.
    EXPECT_EQ(picture("shot.Bmp"), dovsim::renderRawScreen(simRawScreen()));
}

TEST_F(ControlScreen, SerialVisaCaptureRestoresTheResourcesSettings) {
    attachSerialVisa();
    ASSERT_TRUE(kx::ensureTempFolder());
    auto io = ctrl().devDOV->IO();
    ui().txtVISATimeout->setText("700");
    EXPECT_TRUE(ctrl().GetScreenVisa(temp("DispOutD.dat"), 1));
    EXPECT_EQ(readTemp("DispOutD.dat"), simRawScreen());
    // After a serial capture, termination on the resource is off, the session ends reads on the
    // termination character, and the time-out is read back from the box (700).
    EXPECT_FALSE(io->TerminationCharacterEnabled());
    EXPECT_EQ(serialSession()->EndIn(), visacom::ASRL_END_TERMCHAR);
    EXPECT_EQ(io->Timeout(), 700);
}

TEST_F(ControlScreen, RenderingFollowsTheDumpsLayers) {
    ctrl();
    ASSERT_TRUE(kx::ensureTempFolder());
    // Byte offsets of the two overlay planes within the dump.
    const int plane1 = 81920, plane2 = 102400;
    // Builds a full-size dump of zeros with a few chosen bytes set.
    auto dump = [](std::initializer_list<std::pair<int, quint8>> bytes) {
        QByteArray d(dovsim::kRawScreenSize, '\0');
        for (auto [at, value] : bytes)
            d[at] = char(value);
        return d;
    };
    const QRgb black = qRgb(0, 0, 0);
    // In the base layer, byte 256*column + row holds a colour index, and column 0 is drawn at x =
    // 319. Each overlay byte at plane + 320*group + column packs four rows, two bits each. The
    // lowest bits hold the lowest row, and overlay row r is drawn at y = 239 − r.
    struct Case {
        const char* what;
        QByteArray dump;
        QPoint pixel;
        QRgb colour;
    } cases[] = {
        {"all zero is black", dump({}), {160, 120}, black},
        {"column 0 at the right edge", dump({{5, 7}}), {319, 5}, qRgb(0xFF, 0xFF, 0xFF)},
        {"base index 57 and above draw black", dump({{256 * 10 + 3, 200}}), {309, 3}, black},
        {"base rows 240 to 255 are not drawn", dump({{245, 7}}), {319, 239}, black},
        {"overlay row 239 is the top row",
         dump({{plane1 + 320 * 59 + 4, 0x40}}),
         {315, 0},
         qRgb(0xFF, 0xFF, 0xFF)}, // value 1 of plane 1 at row 4*59+3: index 15
        {"overlay row 0 is the bottom row",
         dump({{plane2 + 0, 0x03}}),
         {319, 239},
         qRgb(0x66, 0xFF, 0x66)}, // value 3 of plane 2: index 6
        {"plane 1 lies on plane 2",
         dump({{plane1 + 1, 0x03}, {plane2 + 1, 0x01}}),
         {318, 239},
         qRgb(0xFF, 0x84, 0x00)}, // index 19
        {"an overlay 0 leaves the base",
         dump({{256 * 2 + 239, 4}, {plane2 + 2, 0x00}}),
         {317, 239},
         qRgb(0x00, 0xFF, 0xFF)},
        {"a short dump reads zeros", QByteArray(300, char(7)), {318, 10}, qRgb(0xFF, 0xFF, 0xFF)},
    };
    for (const Case& c : cases) {
        const QImage saved = render(c.dump);
        EXPECT_EQ(saved, dovsim::renderRawScreen(c.dump)) << c.what;
        EXPECT_EQ(saved.pixel(c.pixel), c.colour) << c.what;
    }
    // Bytes 0–299 are all 7, so columns 0 and 1 (bytes 0–511) draw white up to byte 299. Column 2
    // reads only zeros.
    const QImage shortDump = render(QByteArray(300, char(7)));
    EXPECT_EQ(shortDump.pixel(317, 10), black); // column 2 starts at byte 512
}

TEST_F(ControlScreen, DecodePixelByteUnpacksFourRowsByPlane) {
    quint8 r3, r2, r1, r0;
    // Bit pairs of 11 10 01 00 give rows 3 to 0 the values 3, 2, 1, 0. Plane 1 maps these to 19,
    // 11, 15, 0, and plane 2 to 6, 7, 8, 0.
    ctrl().DecodePixelByte(0b11100100, r3, r2, r1, r0, 1);
    EXPECT_EQ((std::array<int, 4>{r0, r1, r2, r3}), (std::array<int, 4>{0, 15, 11, 19}));
    ctrl().DecodePixelByte(0b11100100, r3, r2, r1, r0, 2);
    EXPECT_EQ((std::array<int, 4>{r0, r1, r2, r3}), (std::array<int, 4>{0, 8, 7, 6}));
}

TEST_F(ControlScreen, RenderingWithoutADumpFailsAndShowsOnlyInTheEngineeringView) {
    ctrl();
    ASSERT_TRUE(kx::ensureTempFolder());
    // With no dump file, saving fails and no bitmap is written.
    EXPECT_FALSE(ctrl().SaveScreenBitmap(temp("x.bmp")));
    EXPECT_FALSE(exists("x.bmp"));

    writeTemp("DispOutD.dat", QByteArray(dovsim::kRawScreenSize, char(2)));
    // Saving succeeds but keeps the picture hidden until the engineering view is shown.
    EXPECT_TRUE(ctrl().SaveScreenBitmap(temp("x.bmp")));
    EXPECT_FALSE(ownVisible(ui().Picture1));
    showEngineeringView();
    EXPECT_TRUE(ctrl().SaveScreenBitmap(temp("x.bmp")));
    EXPECT_TRUE(ownVisible(ui().Picture1));
    // The image widget shows the same pixels as the canvas.
    EXPECT_EQ(ui().Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32), canvas());

    // A click on the picture hides it.
    QTest::mouseClick(ui().Picture1, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(ownVisible(ui().Picture1));
}

TEST_F(ControlScreen, GetBMPScreenFetchesTheLoadsBitmapIntoATimeStampedFile) {
    attachGpib();
    showEngineeringView();
    const QTime before = QTime::currentTime();
    // The button sends ":DISP:COL?" and saves the reply as DOVhhmmss.bmp.
    ui().cmdGetBMPFile->click();
    const QTime after = QTime::currentTime();
    EXPECT_EQ(received(), QStringList({":DISP:COL?"}));

    const QStringList files = QDir(kx::tempFolder()).entryList({"DOV*.bmp"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QRegularExpressionMatch m =
        QRegularExpression("^DOV(\\d\\d)(\\d\\d)(\\d\\d)\\.bmp$").match(files.first());
    ASSERT_TRUE(m.hasMatch()) << files.first().toStdString();
    const QTime stamp(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The name holds whole seconds, so the lower bound drops the milliseconds of the start time.
    EXPECT_TRUE(stamp >= before.addMSecs(-before.msec()) && stamp <= after);
    EXPECT_EQ(readTemp(files.first()), simScreenBmp());

    EXPECT_EQ(canvas(), QImage::fromData(simScreenBmp()).convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(ownVisible(ui().Picture1));
    EXPECT_TRUE(ownVisible(ui().Image1));
}

TEST_F(ControlScreen, GetBMPScreenWithoutAPictureLeavesThePictureAsItWas) {
    ScriptedSocket far;
    kxtest::writeResourceFile({"GPIB0::7::INSTR " + far.resource()});
    attachVisa(ctrl(), "GPIB0::7::INSTR");
    ui().cmbVISARes->setEditText("GPIB0::7::INSTR");
    ASSERT_TRUE(far.accept());
    showEngineeringView();
    // The block carries four bytes that are not an image. The file is still written, but the
    // picture stays hidden and unchanged, and no message box appears.
    far.reply("#14abcd\n"); // a file, but no picture
    ui().cmdGetBMPFile->click();
    EXPECT_EQ(far.written(), QByteArray(":DISP:COL?\n"));
    EXPECT_EQ(QDir(kx::tempFolder()).entryList({"DOV*.bmp"}, QDir::Files).size(), 1);
    EXPECT_FALSE(ownVisible(ui().Picture1));
    EXPECT_FALSE(ownVisible(ui().Image1));
    EXPECT_EQ(canvas().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
