#include "ctrl_fixture.h"

#include "platform/events.h"
#include "platform/folders.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace ctrltest {

using kxtest::hideComPorts;
using kxtest::linkComPort;
using kxtest::writeResourceFile;

void CtrlFixture::SetUp() {
    kx::clearMsgBoxRecords();
    kx::setMsgBoxResponder(kx::msgBoxAnswer(kx::vbOK));
    hideComPorts();
    writeResourceFile({});
}

void CtrlFixture::TearDown() {
    if (ctrl_) ctrl_->Release();
    ctrl_ = nullptr;
    counter_.reset();
    sim_.reset();
    kx::setMsgBoxResponder(nullptr);
    kx::testing::setSleepScale(1.0);
}

kxdevice::DOVCtrl& CtrlFixture::ctrl() {
    if (!ctrl_) {
        counter_ = std::make_unique<com::ModuleCounter>();
        ctrl_ = new kxdevice::DOVCtrl(*counter_);
        ctrl_->window()->show();
    }
    return *ctrl_;
}

dovsim::Harness& CtrlFixture::sim() {
    if (!sim_) sim_ = std::make_unique<dovsim::Harness>(options);
    return *sim_;
}

QString CtrlFixture::declareVisaLoad() {
    const quint16 port = sim().startTcp();
    EXPECT_NE(port, 0);
    writeResourceFile({QString("GPIB0::5::INSTR TCPIP0::127.0.0.1::%1::SOCKET").arg(port)});
    return "GPIB0::5::INSTR";
}

int CtrlFixture::declareSerialLoad(int n) {
    const QString path = sim().startPty();
    EXPECT_FALSE(path.isEmpty());
    linkComPort(n, path);
    return n;
}

void CtrlFixture::setPeriod(int ms) {
    ui().Text5->setText(QString::number(ms));
}

bool CtrlFixture::connectVisa(int periodMs) {
    declareVisaLoad();
    setPeriod(periodMs);
    ctrl().cmdAutoConnVISA_Click();
    return ctrl().isConnected();
}

bool CtrlFixture::connectSerial(int periodMs) {
    declareSerialLoad(3);
    setPeriod(periodMs);
    // The search's fixed probe waits (1.5 s and 300 ms) are not what these tests are about;
    // only they are shortened: the exchanges that follow the search (the channel list) need
    // their waits, during which the receive poll gathers the serial replies. The sleep hook
    // is taken for that while the search runs.
    kx::testing::setSleepHook(
        [](int ms) { kx::testing::setSleepScale(ms == 1500 || ms == 300 ? 0.1 : 1.0); });
    ui().optConnRS232->setChecked(true);
    ctrl().cmdAuto_Click();
    kx::testing::setSleepHook({});
    kx::testing::setSleepScale(1.0);
    return ctrl().isConnected();
}

QStringList CtrlFixture::received() const {
    return sim_ ? sim_->commands() : QStringList();
}

void CtrlFixture::clearReceived() {
    if (sim_) sim_->clearCommands();
}

QList<kx::MsgBoxRecord> CtrlFixture::boxes() const {
    return kx::msgBoxRecords();
}

QStringList CtrlFixture::boxTexts() const {
    QStringList texts;
    for (const kx::MsgBoxRecord& r : kx::msgBoxRecords())
        texts << r.text;
    return texts;
}

void CtrlFixture::clearBoxes() {
    kx::clearMsgBoxRecords();
}

} // namespace ctrltest
