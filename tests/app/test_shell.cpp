// The main window's shell: start-up, the page switch, the connection watch, the reconnect
// question, closing and Exit.
#include "app_fixture.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

#include "mainwindow/database.h"
#include "platform/forms.h"
#include "platform/pictures.h"

namespace {

using apptest::iconFile;
using apptest::pictureOf;

using apptest::AppFixture;

// True when any top-level widget is visible, so a failed start can be shown to have opened no
// window of any kind.
bool anyWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

// Expected geometry is written in twips, the design unit, and converted here so it compares with
// the widgets' pixel values.
int px(int twips) {
    return kx::twipsToPixels(twips);
}

// ---- start-up -----------------------------------------------------------------------------

using StartUp = AppFixture;

TEST_F(StartUp, ShowsTheControlPageAndAfterATickDisablesControlAndCommand) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    // Any message box at all fails the start-up; the failure output joins their texts with '|' to
    // show which ones appeared.
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(w.windowTitle(), QString("KX DOV Device[DisConnected]"));
    EXPECT_EQ(w.SeqFilePath, QString());

    // The Control page: the control at 120, 1020; every page frame hidden.
    EXPECT_TRUE(w.CDOV.Visible());
    // The control's window sits at 120, 1020 twips, below the row of page buttons, which are 975
    // twips tall.
    EXPECT_EQ(w.CDOV.window()->pos(), QPoint(px(120), px(1020)));
    for (QGroupBox* f : {w.fraProgram, w.fraSequence, w.frmDatalog, w.fraCommand})
        EXPECT_TRUE(f->isHidden()) << f->objectName().toStdString();
    EXPECT_EQ(w.width(), px(9525));
    // The window's height follows the shown element: its bottom edge in twips plus a 400-twip
    // margin.
    EXPECT_EQ(w.height(), px(w.CDOV.Top() + w.CDOV.Height() + 400));
    EXPECT_FALSE(w.CDOV.isConnected()); // nothing is opened at start-up

    // The watch runs every 1200 ms from the start.
    EXPECT_TRUE(w.TimerChkConnected.isActive());
    EXPECT_EQ(w.TimerChkConnected.interval(), 1200);
    EXPECT_TRUE(w.pageControl->isEnabled());
    // The Control button is still enabled before the first tick, so waiting for it to turn
    // disabled proves the watch has run at least once.
    ASSERT_TRUE(waitUntil([&] { return !w.pageControl->isEnabled(); }));

    EXPECT_FALSE(w.pageCommand->isEnabled());
    for (QToolButton* b :
         {w.pageConnect, w.pageWave, w.pageSequence, w.PageProgram, w.pageAbout, w.pageExit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w.windowTitle(), QString("KX DOV Device[DisConnected]"));
    // With no load connected, the tick also switches the Control button to the stop picture.
    EXPECT_EQ(pictureOf(w.pageControl), iconFile("\\ICON\\A3RMTCTRLSTOP.JPG"));
    EXPECT_TRUE(w.TimerChkConnected.isActive()); // no load: the watch goes on
}

TEST_F(StartUp, TheWindowHasItsDesignControls) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    const QToolButton* pages[] = {w.pageConnect,  w.pageControl, w.pageCommand, w.pageWave,
                                  w.pageSequence, w.PageProgram, w.pageAbout,   w.pageExit};
    const char* captions[] = {"Connect",  "Control", "Command", "Data Log",
                              "Sequence", "Program", "About",   "Exit"};
    // The buttons sit side by side, each 1005 twips wide, starting at 30; for example Exit, at i =
    // 7, starts at 30 + 7 * 1005 = 7065 twips.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(pages[i]->text(), QString(captions[i]));
        EXPECT_EQ(pages[i]->geometry(), kx::twipsRect(30 + i * 1005, 0, 1005, 975));
        EXPECT_FALSE(pages[i]->icon().isNull());
        EXPECT_EQ(pages[i]->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The caption fits under the picture.
        const QFontMetrics fm(pages[i]->font());
        // The caption needs 4 px of slack across the button, and the icon height plus one text
        // line plus 6 px must fit within the button's height.
        EXPECT_LE(fm.horizontalAdvance(pages[i]->text()), pages[i]->width() - 4);
        EXPECT_LE(pages[i]->iconSize().height() + fm.height() + 6, pages[i]->height());
    }
    EXPECT_EQ(w.fraProgram->title(), QString("Program"));
    EXPECT_EQ(w.fraProgram->size(), kx::twipsRect(0, 0, 9165, 7905).size());
    EXPECT_EQ(w.fraSequence->title(), QString("Sequence"));
    EXPECT_EQ(w.fraSequence->size(), kx::twipsRect(0, 0, 8355, 8475).size());
    EXPECT_EQ(w.frmDatalog->title(), QString("Data Log"));
    EXPECT_EQ(w.frmDatalog->size(), kx::twipsRect(0, 0, 10515, 8415).size());
    EXPECT_EQ(w.fraCommand->title(), QString("Command"));
    EXPECT_EQ(w.fraCommand->size(), kx::twipsRect(0, 0, 9105, 7905).size());
    EXPECT_TRUE(w.FrameDataFileOperate->isHidden());
    EXPECT_EQ(w.logStart->parentWidget(), w.frmDatalog);
    EXPECT_EQ(w.logStop->parentWidget(), w.frmDatalog);
    EXPECT_EQ(w.logStart->toolTip(), QString("Start Log"));
    EXPECT_EQ(w.logStop->toolTip(), QString("Stop Log"));
    EXPECT_FALSE(w.logStop->isEnabled());
}

// A database that is missing or cannot be opened stops the start: the engine's message, no
// window, and nothing created or changed on disk.
TEST_F(StartUp, WithoutAUsableDatabaseShowsTheMessageAndNoWindow) {
    struct Case {
        const char* name;
        const char* content; // nullptr: no file
        const char* inMessage;
    };
    const Case cases[] = {
        {"missing", nullptr, "dov.mdb"},
        {"not a database", "this is no database file, only some text of the right length.",
         "dov.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearBoxes();
        const QString path = programFile("dov.mdb");
        // Removing the file first gives each case a known state; for the missing case this removal
        // is the whole set-up.
        QFile::remove(path);
        if (c.content) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }

        EXPECT_EQ(start(), nullptr);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(c.inMessage)) << boxes()[0].text.toStdString();
        EXPECT_FALSE(anyWindowShown());
        // The start must leave disk untouched: the bad file keeps its exact bytes, and a missing
        // file is not created.
        if (c.content) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray(c.content));
        } else {
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

// A file that opens but lacks the current-log table stops the start as well.
TEST_F(StartUp, ADatabaseWithoutTheLogTableShowsTheMessageAndNoWindow) {
    const QString path = programFile("dov.mdb");
    {
        // A named connection keeps the default one free; it lives in its own scope so the database
        // object is gone before removeDatabase, which Qt warns about while a connection is still
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "strip");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("DROP TABLE DataMeasure"));
        db.close();
    }
    QSqlDatabase::removeDatabase("strip");
    clearBoxes();
    EXPECT_EQ(start(), nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("DataMeasure")) << boxes()[0].text.toStdString();
    EXPECT_FALSE(anyWindowShown());
}

TEST_F(StartUp, AnUnregisteredControlShowsAClearMessageAndNoWindow) {
    // The registry path is restored right after start and before any assertion, so an early return
    // cannot leave later tests on the empty registry.
    const QByteArray registry = qgetenv("KX_REGISTRY");
    qputenv("KX_REGISTRY", QFile::encodeName(programFile("empty-registry.ini")));
    FormDOV* w = start();
    qputenv("KX_REGISTRY", registry);

    EXPECT_EQ(w, nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("KXDevice.DOVCtrl")) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains("not registered")) << boxes()[0].text.toStdString();
    EXPECT_FALSE(anyWindowShown());
}

TEST_F(StartUp, AMissingPictureLeavesTheButtonsPictureAsItWas) {
    // The stop picture is deleted before start; calling the timer handler directly then runs the
    // tick without waiting for the 1200 ms interval.
    ASSERT_TRUE(QFile::remove(programFile("ICON/A3RMTCTRLSTOP.JPG")));
    ASSERT_TRUE(start());
    const QImage design = pictureOf(form().pageControl);
    form().TimerChkConnected_Timer();
    EXPECT_EQ(pictureOf(form().pageControl), design);
    EXPECT_FALSE(form().pageControl->isEnabled());
    EXPECT_EQ(form().windowTitle(), QString("KX DOV Device[DisConnected]"));
}

// ---- the page switch ----------------------------------------------------------------------

struct PageCase {
    const char* name;
    // Pointer to the page's click handler, called through the form under test.
    void (FormDOV::*click)();
    QGroupBox* FormDOV::*frame; // nullptr: the control is the page
    int width;
    bool stopsLog;
    bool autoQueryOff;
};

// Widths are in twips; only Data Log widens the window. stopsLog and autoQueryOff record what each
// switch must end.
const PageCase kPages[] = {
    {"Connect", &FormDOV::pageConnect_Click, nullptr, 9525, false, false},
    {"Control", &FormDOV::pageControl_Click, nullptr, 9525, true, false},
    {"Command", &FormDOV::pageCommand_Click, &FormDOV::fraCommand, 9525, true, true},
    {"Data Log", &FormDOV::pageWave_Click, &FormDOV::frmDatalog, 10830, false, true},
    {"Sequence", &FormDOV::pageSequence_Click, &FormDOV::fraSequence, 9525, true, true},
    {"Program", &FormDOV::PageProgram_Click, &FormDOV::fraProgram, 9525, true, true},
};

using PageSwitch = AppFixture;

TEST_F(PageSwitch, EachPageShowsItsElementSizesTheWindowAndStopsWhatItMust) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    for (const PageCase& page : kPages) {
        SCOPED_TRACE(page.name);
        // Come from another page, with the auto query on and a data-log run "running".
        w.pageWave_Click();
        w.CDOV.setAutoQuery(true);
        ASSERT_TRUE(w.CDOV.AutoQuery());
        w.LogRunning = true;
        w.logStart->setEnabled(false);
        w.logStop->setEnabled(true);
        clearBoxes();

        (w.*page.click)();

        QGroupBox* own = page.frame ? w.*page.frame : nullptr;
        for (QGroupBox* f : {w.fraProgram, w.fraSequence, w.frmDatalog, w.fraCommand})
            EXPECT_EQ(f->isHidden(), f != own) << f->objectName().toStdString();
        EXPECT_EQ(w.CDOV.Visible(), own == nullptr);
        int bottom = 0;
        if (own) {
            EXPECT_EQ(own->pos(), QPoint(px(120), px(960)));
            // The frame's bottom is converted back from pixels to twips so it can go through the
            // same plus-400 rule as the control page.
            bottom = kx::pixelsToTwips(own->y()) + kx::pixelsToTwips(own->height());
        } else {
            EXPECT_EQ(w.CDOV.window()->pos(), QPoint(px(120), px(1020)));
            bottom = w.CDOV.Top() + w.CDOV.Height();
        }
        EXPECT_EQ(w.height(), px(bottom + 400));
        EXPECT_EQ(w.width(), px(page.width));

        // Only the pages flagged in the table may turn the auto query off or end the log run; the
        // others must leave both as they were.
        EXPECT_EQ(w.CDOV.AutoQuery(), !page.autoQueryOff);
        EXPECT_EQ(w.LogRunning, !page.stopsLog);
        EXPECT_EQ(w.logStop->isEnabled(), !page.stopsLog);
        EXPECT_EQ(w.logStart->isEnabled(), page.stopsLog);
        EXPECT_TRUE(boxes().isEmpty()); // no load connected: no reconnect question
    }
    // The auto query is switched off again once the loop is done, leaving it as it was before the
    // test turned it on.
    w.CDOV.setAutoQuery(false);
}

TEST_F(PageSwitch, ALogRunIsSeenByTheStopButtonsOwnEnabledState) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    w.LogRunning = true;
    w.logStart->setEnabled(false);
    w.logStop->setEnabled(true);
    w.frmDatalog->setEnabled(false); // the frame's state does not hide the sign
    // A disabled parent makes isEnabled() report false for its children, so the log stopping here
    // shows the handler goes by the stop button's own enabled flag rather than the effective one.
    w.PageProgram_Click();
    EXPECT_FALSE(w.LogRunning);
    // The frame is enabled again first so isEnabled() reports the buttons' own flags.
    w.frmDatalog->setEnabled(true);
    EXPECT_FALSE(w.logStop->isEnabled());
    EXPECT_TRUE(w.logStart->isEnabled());
}

TEST_F(PageSwitch, ThePageButtonsRunTheirHandlers) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    w.pageWave->click();
    EXPECT_FALSE(w.frmDatalog->isHidden());
    w.pageSequence->click();
    EXPECT_FALSE(w.fraSequence->isHidden());
    w.PageProgram->click();
    EXPECT_FALSE(w.fraProgram->isHidden());
    w.pageConnect->click();
    EXPECT_TRUE(w.CDOV.Visible());
    // The About box is modal over the current page: closed by the timer, the page stays.
    bool aboutShown = false;
    // The About box runs its own modal loop inside click(); this timer fires within that loop and
    // closes the box, letting click() return.
    QTimer::singleShot(50, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            aboutShown = true;
            box->close();
        }
    });
    w.pageAbout->click();
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(w.CDOV.Visible());
    EXPECT_TRUE(w.fraProgram->isHidden());
}

// ---- with a load connected ----------------------------------------------------------------

using Connected = AppFixture;

TEST_F(Connected, TheWatchShowsTheConnectionAndThenEndsForGood) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    ASSERT_TRUE(waitUntil([&] { return !w.pageControl->isEnabled(); }));
    APP_CONNECT_OR_SKIP();

    // Once it sees the connection, the watch stops its own timer, so waiting for it to go inactive
    // confirms the connected tick ran.
    ASSERT_TRUE(waitUntil([&] { return !w.TimerChkConnected.isActive(); }));
    EXPECT_EQ(w.windowTitle(), QString("KX DOV Device[Connected]"));
    EXPECT_TRUE(w.pageControl->isEnabled());
    EXPECT_TRUE(w.pageCommand->isEnabled());
    EXPECT_EQ(pictureOf(w.pageControl), iconFile("\\ICON\\A3RMTCTRL.jpg"));

    // The link is lost (the operator chooses the serial option): the watch has ended, so
    // title and buttons stay.
    auto* serial = controlWidget<QRadioButton>("optConnRS232");
    ASSERT_TRUE(serial);
    serial->click();
    ASSERT_FALSE(w.CDOV.isConnected());
    // Pumping for 1500 ms, longer than one 1200 ms interval, gives any remaining tick the chance
    // to run and change the title or buttons.
    pump(1500);
    EXPECT_FALSE(w.TimerChkConnected.isActive());
    EXPECT_EQ(w.windowTitle(), QString("KX DOV Device[Connected]"));
    EXPECT_TRUE(w.pageControl->isEnabled());
    EXPECT_TRUE(w.pageCommand->isEnabled());
}

// The client names each member the program uses and reaches it by its dispatch id.
TEST_F(Connected, TheClientReachesTheControlsMembers) {
    ASSERT_TRUE(start());
    CDOV& ctl = form().CDOV;
    EXPECT_EQ(ctl.ChCount(), 0);
    EXPECT_EQ(ctl.ConnStyle(), 0);
    APP_CONNECT_OR_SKIP();
    // Before connecting, both ChCount and ConnStyle read 0; a connection through VISA reports
    // style 2 and at least one channel.
    EXPECT_EQ(ctl.ConnStyle(), 2); // VISA
    EXPECT_GT(ctl.ChCount(), 0);
    clearReceived();
    // The query is passed as a modifiable string, so the final check shows SendCmd leaves the
    // caller's text as it was.
    QString query = ":FETC:ALLV?";
    ctl.SendCmd(query);
    EXPECT_EQ(received(), QStringList{":FETC:ALLV?"});
    EXPECT_FALSE(ctl.ResultStr().isEmpty());
    EXPECT_EQ(query, QString(":FETC:ALLV?"));
}

TEST_F(Connected, TheConnectPageAsksToReconnect) {
    struct Case {
        const char* name;
        int answer;
        bool searches;
    };
    for (const Case& c : {Case{"Yes", kx::vbYes, true}, Case{"No", kx::vbNo, false}}) {
        SCOPED_TRACE(c.name);
        // The window is started and connected only for the first case; the No case reuses that
        // same window and connection.
        if (!started()) {
            ASSERT_TRUE(start());
            APP_CONNECT_OR_SKIP();
        }
        FormDOV& w = form();
        w.pageWave_Click(); // coming from the wide page
        clearReceived();
        clearBoxes();
        answerBoxes(c.answer);

        w.pageConnect_Click();

        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QString("Do you want to reconnect DOV device?"));
        EXPECT_EQ(boxes()[0].buttons, kx::vbYesNo);
        EXPECT_EQ(boxes()[0].icon, 0);
        // Only a Yes answer searches for the load; after No, nothing at all may be sent.
        EXPECT_EQ(loadWasAsked(), c.searches) << received().join('|').toStdString();
        if (!c.searches) {
            EXPECT_TRUE(received().isEmpty()) << received().join('|').toStdString();
        }
        EXPECT_TRUE(w.CDOV.Visible());
        EXPECT_EQ(w.width(), px(9525));
        // Whatever the answer, the connection stays open and the Connect page returns the window
        // to 9525 twips.
        EXPECT_TRUE(w.CDOV.isConnected());
    }
}

// ---- closing and Exit ---------------------------------------------------------------------

using Shutdown = AppFixture;

TEST_F(Shutdown, ClosingTheWindowClosesTheDatabaseAndItsWorkspace) {
    ASSERT_TRUE(start());
    // The pointers are taken before closing, so their state can still be checked after the form
    // has closed them.
    const auto database = modDOVScreen::MainDatabase;
    const auto workspace = modDOVScreen::MainWorkspace;
    ASSERT_TRUE(database && workspace);
    EXPECT_TRUE(database->isOpen());
    EXPECT_EQ(database->Name(), programFile("dov.mdb"));
    form().close();
    EXPECT_FALSE(database->isOpen());
    EXPECT_FALSE(workspace->isOpen());
}

TEST_F(Shutdown, ExitEndsTheProcessAtOnce) {
    // The threadsafe style runs the death test in a freshly executed copy of the test binary,
    // which suits a process that has threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(start());
    // Exit must end the process with code 0; any output is accepted.
    EXPECT_EXIT(form().pageExit_Click(), ::testing::ExitedWithCode(0), "");
}

} // namespace
