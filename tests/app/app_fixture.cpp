/*
 * Gives each test a throwaway program folder holding copies of the fresh dov.mdb, the ICON
 * pictures and the command catalogue, and points the program at it. The suite registers
 * KXDevice.ocx once through kxregsvr. Each test starts with an OK responder, cleared box records,
 * hidden COM ports and an empty resource file. connectLoad() creates the simulator on first use,
 * aliases its TCP port as a VISA resource and clicks the control's auto-connect.
 */
#include "app_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include "mainwindow/database.h"
#include "platform/events.h"
#include "platform/folders.h"

namespace apptest {

using kxtest::hideComPorts;
using kxtest::linkComPort;
using kxtest::writeResourceFile;

namespace {

void copyFile(const QString& from, const QString& to) {
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
    // Owner read and write are set on the copy in case the source file is read-only.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

void AppFixture::SetUpTestSuite() {
    QProcess reg;
    reg.start(kxtest::programDir() + "/kxregsvr", {"/s", kxtest::programDir() + "/KXDevice.ocx"});
    // waitForFinished also returns false when the registrar cannot start, so the whole suite fails
    // before any test runs.
    ASSERT_TRUE(reg.waitForFinished(30000));
    ASSERT_EQ(reg.exitCode(), 0) << reg.readAllStandardError().toStdString();
}

void AppFixture::SetUp() {
    ASSERT_TRUE(folder_.isValid());
    const QString build = kxtest::programDir();
    copyFile(kxtest::freshDatabase(), programFile("dov.mdb"));
    QDir().mkpath(programFile("ICON"));
    for (const QString& name : QDir(build + "/ICON").entryList(QDir::Files))
        copyFile(build + "/ICON/" + name, programFile("ICON/" + name));
    // The command catalogue, which start-up reads (a missing one shows a message).
    copyFile(build + "/dovCommands.dat", programFile("dovCommands.dat"));
    kx::testing::setProgramFolder(folder_.path());

    kx::clearMsgBoxRecords();
    answerBoxes(kx::vbOK);
    hideComPorts();
    writeResourceFile({});
}

void AppFixture::TearDown() {
    // The window is destroyed before the main database is closed and before the simulator is
    // reset.
    form_.reset();
    modDOVScreen::CloseMainDatabase();
    sim_.reset();
    kx::setMsgBoxResponder(nullptr);
    kx::testing::setProgramFolder(QString());
}

FormDOV* AppFixture::start() {
    form_ = FormDOV::Start();
    if (form_) form_->show();
    return form_.get();
}

void AppFixture::answerBoxes(int answer) {
    kx::setMsgBoxResponder(kx::msgBoxAnswer(answer));
}

QStringList AppFixture::boxTexts() const {
    QStringList texts;
    for (const kx::MsgBoxRecord& r : kx::msgBoxRecords())
        texts << r.text;
    return texts;
}

dovsim::Harness& AppFixture::sim() {
    // sim_ stays null for tests that never use the load, and received() and loadWasAsked() then
    // report nothing.
    if (!sim_) sim_ = std::make_unique<dovsim::Harness>();
    return *sim_;
}

void AppFixture::declareVisaLoad() {
    const quint16 port = sim().startTcp();
    ASSERT_NE(port, 0);
    writeResourceFile({QString("GPIB0::5::INSTR TCPIP0::127.0.0.1::%1::SOCKET").arg(port)});
}

bool AppFixture::connectLoad() {
    declareVisaLoad();
    form_->pageConnect_Click();
    // "Cmd Period(ms):": the wait after each command; short, the load answers at once.
    if (auto* period = controlWidget<QLineEdit>("Text5")) period->setText("20");
    auto* autoConnect = controlWidget<QPushButton>("cmdAutoConnVISA");
    if (!autoConnect) return false;
    autoConnect->click();
    // The connected state is read right after the click, so the connect must complete inside the
    // click handler.
    return form_->CDOV.isConnected();
}

bool AppFixture::loadWasAsked() const {
    return sim_ && !sim_->commands().filter("*IDN?").isEmpty();
}

QStringList AppFixture::received() const {
    return sim_ ? sim_->commands() : QStringList();
}

void AppFixture::clearReceived() {
    if (sim_) sim_->clearCommands();
}

bool AppFixture::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // done() is checked once more after the deadline, so a condition that becomes true during the
    // last pass still counts.
    return done();
}

void AppFixture::pump(int ms) {
    // Because the condition never holds, waitUntil runs for the full ms.
    waitUntil([] { return false; }, ms);
}

} // namespace apptest
