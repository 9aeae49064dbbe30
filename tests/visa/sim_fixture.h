#pragma once
// The VISA layer's fixture against the simulated load: its socket as "GPIB0::5::INSTR" and as
// itself, its pseudo-terminal as the serial alias "DOV0::1::INSTR", and block fetches as the
// control makes them.
#include "visa_fixture.h"

#include "tools/dovsim/harness.h"
#include "visa/visacom.h"

#include <gtest/gtest.h>

#include <optional>

namespace visatest {

inline constexpr int kComPort = 5;
inline const QString kIdn = "KX,DOV7315,SN000001,1.02.5";

class Sim : public ::testing::Test {
  protected:
    void SetUp() override {
        const quint16 port = sim.startTcp();
        ASSERT_NE(port, 0);
        const QString slave = sim.startPty();
        ASSERT_FALSE(slave.isEmpty());
        hideComPorts();
        linkComPort(kComPort, slave);
        socket = QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port);
        writeResourceFile({"GPIB0::5::INSTR " + socket, socket,
                           QString("DOV0::1::INSTR ASRL%1::INSTR").arg(kComPort)});
        rm.emplace();
    }

    // Opens a VISA COM session on name into io.
    void open(const QString& name) { io.SetIO(rm->Open(name, visacom::NO_LOCK, 2000, "")); }

    // A block transfer as the control does it: over a serial resource the termination is
    // switched off and the end-in mode set to none around the read.
    QByteArray fetch(const QString& query) {
        const auto serial = visacom::serialInterface(io.IO());
        io.WriteString(query + "\n");
        if (serial) {
            io.IO()->SetTerminationCharacterEnabled(false);
            serial->SetEndIn(visacom::ASRL_END_NONE);
        }
        QByteArray data;
        try {
            data = io.ReadIEEEBlock(false, true);
        } catch (...) {
            if (serial) serial->SetEndIn(visacom::ASRL_END_TERMCHAR);
            throw;
        }
        if (serial) serial->SetEndIn(visacom::ASRL_END_TERMCHAR);
        return data;
    }

    QString identify() {
        io.WriteString("*IDN?\n");
        return io.ReadString();
    }

    QByteArray simSystemImage() {
        QByteArray image;
        sim.withSimulator([&](dovsim::Simulator& s) { image = s.systemImage(); });
        return image;
    }

    dovsim::Harness sim;
    QString socket;
    std::optional<visacom::ResourceManager> rm;
    visacom::FormattedIO488 io;
};

} // namespace visatest
