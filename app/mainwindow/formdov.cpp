// FormDOV's life cycle: the program's start, Form_Load, Form_Unload, the About and Exit
// buttons.
#include "mainwindow/formdov.h"

#include <QToolButton>

#include <QCloseEvent>

#include <cstdlib>

#include "com/hresult.h"
#include "device/control/identifiers.h"
#include "mainwindow/about.h"
#include "mainwindow/database.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/msgbox.h"

FormDOV::FormDOV() : CDOV(this), CommonDialog1(this) {
    setupForm();
    CDOV.create();
    // The watch is enabled at design: it runs from the window's creation.
    TimerChkConnected.start();
}

FormDOV::~FormDOV() = default;

std::unique_ptr<FormDOV> FormDOV::Start() {
    std::unique_ptr<FormDOV> window;
    try {
        window = std::make_unique<FormDOV>();
    } catch (const com::Error& e) {
        kx::MsgBox(QStringLiteral("The control %1 cannot be created.\n%2 (%3)\n\n"
                                  "Register KXDevice.ocx with kxregsvr and start again.")
                       .arg(QString::fromLatin1(kxdevice::ProgId_DOVCtrl), e.description(),
                            com::hexCode(e.code())),
                   kx::vbCritical);
        return nullptr;
    }
    if (!window->Form_Load()) return nullptr;
    return window;
}

bool FormDOV::Form_Load() {
    // MainWorkspace: the engine's workspace 0; MainDatabase: "dov.mdb" beside the program,
    // opened through it, not exclusive and not read-only. The file must exist with its
    // tables: nothing is ever created here.
    try {
        modDOVScreen::OpenMainDatabase(kx::programFile(QStringLiteral("dov.mdb")));
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(e.description, kx::vbCritical);
        return false;
    }
    SeqFilePath = "";
    InitListCommand(); // reports its own failures; start-up goes on
    try {
        InitDataLog();
    } catch (const kx::RuntimeError& e) {
        // The file opened but lacks what the log needs (a table): start-up stops.
        kx::MsgBox(e.description, kx::vbCritical);
        modDOVScreen::CloseMainDatabase();
        return false;
    }
    InitProgramPage();
    pageControl_Click();
    return true;
}

void FormDOV::Form_Unload() {
    // MainDatabase, then MainWorkspace.
    modDOVScreen::CloseMainDatabase();
}

void FormDOV::closeEvent(QCloseEvent* event) {
    // A command repeat run ends after its pass under way, so that the program can end.
    StopCmdRun();
    // A running log ends first. Its pass under way still completes and stores its row, so
    // the database closes when the run's loop has ended (see logStart_Click).
    if (LogRunning) {
        logStop_Click();
        UnloadPending = true;
        event->accept();
        return;
    }
    Form_Unload();
    event->accept();
}

void FormDOV::pageAbout_Click() {
    // A new About box each time, shown modally over the current page: the window waits
    // until it is closed.
    frmAbout about(this);
    about.exec();
}

void FormDOV::pageExit_Click() {
    // Ends the process here: no unload handler of the window or of the control runs, and
    // nothing is saved or closed. Every row the program stored is committed already.
    std::_Exit(0);
}
