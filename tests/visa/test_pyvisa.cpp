// Interoperability: pyvisa-py and our VISA COM layer read the same replies from the
// simulated load, byte for byte, over a raw socket and over VXI-11 (pyvisa-py's own client,
// which asks the portmapper on the standard port 111: that test runs in a private network).
#include "visa_fixture.h"

#include "private_network.h"
#include "test_env.h"
#include "tools/dovsim/harness.h"
#include "visa/visacom.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace visatest;

namespace {

constexpr auto kPython = "/usr/bin/python3";

// Reads the whole file, or gives "<missing>" when it cannot be opened, so a reply the script never
// wrote fails the comparison instead of matching an empty read.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The script runs to its end first and leaves each reply in its own file in a temporary directory;
// only then does our layer open the same resource, send the same queries and compare its results
// with those files, byte for byte.
void expectSameAsPyvisa(const QString& resource) {
    QTemporaryDir out(kxtest::sandboxDir() + "/pyvisa-XXXXXX");
    QProcess python;
    python.start(kPython,
                 {kxtest::sourceDir() + "/tests/visa/pyvisa_query.py", resource, out.path()});
    ASSERT_TRUE(python.waitForFinished(120000)) << "python did not finish";
    // A normal exit with code 3 is taken as the script's report that pyvisa-py is absent, and
    // skips the test; any other non-zero code fails it, with the script's error output attached.
    if (python.exitStatus() == QProcess::NormalExit && python.exitCode() == 3)
        GTEST_SKIP() << "/usr/bin/python3 has no pyvisa-py (Debian package python3-pyvisa-py): "
                     << python.readAllStandardError().toStdString();
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    writeResourceFile({resource});
    visacom::ResourceManager rm;
    visacom::FormattedIO488 io;
    io.SetIO(rm.Open(resource));
    io.IO()->SetTimeout(5000);

    io.WriteString("*IDN?\n");
    // The expected text is the file plus a line feed, because ReadString keeps the terminator that
    // idn.txt is compared without.
    EXPECT_EQ(io.ReadString().toLatin1(), fileBytes(out.filePath("idn.txt")) + "\n");
    // Each block query, the file the script saved its payload in, and the payload size in bytes
    // that ReadIEEEBlock must return.
    const struct {
        const char* query;
        const char* file;
        int size;
    } blocks[] = {{":SYST:SET?", "syst_set.bin", 5580},
                  {":MEM:FILE:SEQ?", "mem_file_seq.bin", 4380},
                  {":DISP:OUTP?", "disp_outp.bin", 122880}};
    for (const auto& b : blocks) {
        io.WriteString(QString(b.query) + "\n");
        const QByteArray ours = io.ReadIEEEBlock();
        EXPECT_EQ(ours.size(), b.size) << b.query;
        EXPECT_TRUE(ours == fileBytes(out.filePath(b.file))) << b.query << " differs";
    }
    // Rebuilding the raw reply: "#4" says four length digits follow, "5580" is the payload length,
    // then the payload and the line feed must equal what the script saved unparsed.
    io.WriteString(":SYST:SET?\n");
    const QByteArray block = io.ReadIEEEBlock();
    EXPECT_TRUE("#45580" + block + "\n" == fileBytes(out.filePath("syst_set.raw")));
}

TEST(PyVisa, ReadsWhatOurLayerReadsOverASocket) {
    dovsim::Harness sim;
    const quint16 port = sim.startTcp();
    ASSERT_NE(port, 0);
    expectSameAsPyvisa(QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port));
}

TEST(PyVisa, ReadsWhatOurLayerReadsOverVxi11) {
    QString why;
    if (!kxtest::enterPrivateNetwork(&why)) GTEST_SKIP() << why.toStdString();
    dovsim::Harness sim;
    // startVxi11 returns the port it bound, so anything other than 111 means pyvisa-py's client
    // could not reach this portmapper.
    ASSERT_EQ(sim.startVxi11(111), 111);
    expectSameAsPyvisa("TCPIP0::127.0.0.1::INSTR");
}

} // namespace
