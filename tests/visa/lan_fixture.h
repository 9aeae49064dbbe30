#pragma once
// The VISA layer's fixture against the simulated load as a LAN instrument: its VXI-11 server
// with the portmapper on the standard port 111, inside a private network namespace.
#include "visa_fixture.h"

#include "private_network.h"
#include "tools/dovsim/harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace visatest {

inline constexpr auto kLanLoad = "TCPIP0::127.0.0.1::INSTR";

class LanLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        QString why;
        if (!kxtest::enterPrivateNetwork(&why)) GTEST_SKIP() << why.toStdString();
        sim = std::make_unique<dovsim::Harness>();
        ASSERT_EQ(sim->startVxi11(111), 111);
        writeResourceFile({});
    }

    // viRead of up to count bytes into *out.
    static ViStatus receive(ViSession vi, QByteArray* out, ViUInt32 count = 256) {
        out->resize(count);
        ViUInt32 n = 0;
        const ViStatus status = viRead(vi, reinterpret_cast<ViPBuf>(out->data()), count, &n);
        out->resize(n);
        return status;
    }

    std::unique_ptr<dovsim::Harness> sim;
    Rm rm;
};

} // namespace visatest
