// Throughput of block reads through the VISA COM layer from the simulated load over TCP:
// the 122,880-byte screen dump and the 5,580-byte settings image.
#include "tools/dovsim/harness.h"
#include "visa/visa_conf.h"
#include "visa/visacom.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Link {
    Link() {
        port = sim.startTcp();
        resource = QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port);
        io.SetIO(rm.Open(resource));
        io.IO()->SetTimeout(5000);
    }
    dovsim::Harness sim;
    quint16 port = 0;
    QString resource;
    visacom::ResourceManager rm;
    visacom::FormattedIO488 io;
};

void readBlock(benchmark::State& state, const char* query) {
    Link link;
    qint64 bytes = 0;
    for (auto _ : state) {
        link.io.WriteString(QString(query) + "\n");
        bytes += link.io.ReadIEEEBlock().size();
    }
    state.SetBytesProcessed(bytes);
}

void BM_ScreenDump(benchmark::State& state) {
    readBlock(state, ":DISP:OUTP?");
}
void BM_SettingsImage(benchmark::State& state) {
    readBlock(state, ":SYST:SET?");
}
void BM_Identify(benchmark::State& state) {
    Link link;
    for (auto _ : state) {
        link.io.WriteString("*IDN?\n");
        benchmark::DoNotOptimize(link.io.ReadString());
    }
}

BENCHMARK(BM_ScreenDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Identify)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir sandbox; // no resource file of the user's is read
    qputenv("KX_VISA_CONF", QFile::encodeName(sandbox.filePath("visa.conf")));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
