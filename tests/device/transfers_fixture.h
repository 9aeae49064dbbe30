#pragma once
// Fixture of the file-transfer and screen tests: the control's link made directly (the load as
// a GPIB resource over its socket, as a serial VISA resource over its pseudo-terminal, or as
// a serial port), the temporary folder emptied before each test, and the files in it.
#include "ctrl_fixture.h"
#include "link_scripts.h"

#include "platform/events.h"
#include "platform/folders.h"
#include "test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QThread>

namespace ctrltest {

class TransfersFixture : public CtrlFixture {
  protected:
    static constexpr const char* kSerialVisa = "DOV0::1::INSTR";

    void SetUp() override {
        CtrlFixture::SetUp();
        QDir(kx::tempFolder()).removeRecursively();
    }
    void TearDown() override {
        kx::testing::setSleepHook({});
        CtrlFixture::TearDown();
    }

    static QString temp(const QString& name) { return kx::tempFile(name); }
    static bool exists(const QString& name) { return QFile::exists(temp(name)); }
    static QByteArray readTemp(const QString& name) {
        QFile f(temp(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeTemp(const QString& name, const QByteArray& bytes) {
        EXPECT_TRUE(kx::ensureTempFolder());
        QFile f(temp(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The load as "GPIB0::5::INSTR" (its socket), connected over VISA.
    void attachGpib() {
        const QString name = declareVisaLoad();
        attachVisa(ctrl(), name);
        ui().cmbVISARes->setEditText(name);
    }
    // The load's pseudo-terminal as COM3 and the serial VISA resource "DOV0::1::INSTR" that
    // stands for ASRL3, connected over VISA.
    void attachSerialVisa() {
        declareSerialLoad(3);
        kxtest::writeResourceFile({QString(kSerialVisa) + " ASRL3::INSTR"});
        attachVisa(ctrl(), kSerialVisa);
        ui().cmbVISARes->setEditText(kSerialVisa);
    }
    // The load's pseudo-terminal as COM3, connected over the serial port at its rate.
    void attachSerialPort() {
        declareSerialLoad(3);
        attachSerial(ctrl(), 3, options.ptyBaud);
    }
    std::shared_ptr<visacom::SerialSession> serialSession() {
        return visacom::serialInterface(ctrl().devDOV->IO());
    }

    // The load's files as it holds them.
    QByteArray simSequence() {
        QByteArray image;
        sim().withSimulator(
            [&](dovsim::Simulator& s) { image = dovsim::makeSequenceImage(s.sequence()); });
        return image;
    }
    QByteArray simSystem() {
        QByteArray image;
        sim().withSimulator([&](dovsim::Simulator& s) { image = s.systemImage(); });
        return image;
    }
    QByteArray simPreset() {
        QByteArray image;
        sim().withSimulator([&](dovsim::Simulator& s) { image = s.presetImage(); });
        return image;
    }
    void setSimFaults(const dovsim::Faults& faults) { sim().setFaults(faults); }

    // The commands the load received, once it has received at least n of them (a setting has
    // no reply to wait for; the load takes it on its own thread). Gives up after 5 s.
    QStringList receivedSoon(int n) {
        const QDeadlineTimer deadline(5000);
        while (received().size() < n && !deadline.hasExpired())
            QThread::msleep(5);
        return received();
    }
};

} // namespace ctrltest
