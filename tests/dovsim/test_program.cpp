// The dovsim program: options, the address lines it prints, a clean end on SIGTERM.
#include "client.h"
#include "test_env.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace dovsimtest;

namespace {
// Runs the built dovsim program as a child process and checks it from outside. With --tcp and
// --pty it prints one address line for each link, serves the --idn and --rdt values over TCP,
// echoes commands to stderr with --verbose, and exits with 0 on SIGTERM. --help exits with 0, and
// each bad option exits with 2 and a "dovsim: " message on stderr. program finds the binary in
// kxtest::programDir(), and readLines collects stdout until enough lines arrive or 5 s pass with
// no output.
QString program() {
    return kxtest::programDir() + "/dovsim";
}

// Reads the program's stdout until it has printed `lines` lines.
QStringList readLines(QProcess& p, int lines) {
    QByteArray out;
    // The loop also ends when waitForReadyRead fails, that is on 5 s of silence or on exit, so
    // fewer lines may come back.
    while (out.count('\n') < lines && p.waitForReadyRead(5000))
        out += p.readAllStandardOutput();
    // SkipEmptyParts drops the empty piece after the last LF.
    return QString::fromLocal8Bit(out).split('\n', Qt::SkipEmptyParts);
}
} // namespace

TEST(DovsimProgram, ServesTcpAndPtyUntilTerminated) {
    QProcess p;
    p.start(program(), {"--tcp", "--pty", "--baud", "4800", "--idn", "ACME,DOV9,1,2.0.1", "--rdt",
                        "7363,0,7364", "--verbose"});
    ASSERT_TRUE(p.waitForStarted(5000));
    const QStringList lines = readLines(p, 2);
    // On failure the program's stderr shows why no lines came.
    ASSERT_EQ(lines.size(), 2) << p.readAllStandardError().toStdString();
    const QRegularExpressionMatch tcp =
        QRegularExpression("^TCP 127\\.0\\.0\\.1:(\\d+)$").match(lines[0]);
    ASSERT_TRUE(tcp.hasMatch()) << lines[0].toStdString();
    ASSERT_TRUE(lines[1].startsWith("PTY /dev/"));
    // mid(4) drops the "PTY " prefix, leaving the device path.
    EXPECT_TRUE(QFileInfo::exists(lines[1].mid(4)));

    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, tcp.captured(1).toUShort());
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write("*IDN?\n*RDT?\n");
    // Waits for two LFs, one for each reply.
    EXPECT_EQ(readUntil(s, [](const QByteArray& d) { return d.count('\n') >= 2; }),
              "ACME,DOV9,1,2.0.1\n7363,0,7364\n");

    p.terminate(); // SIGTERM
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // stderr is read after exit, so every echoed line is there.
    EXPECT_TRUE(p.readAllStandardError().contains("> *RDT?")); // --verbose echoes commands
}

TEST(DovsimProgram, HelpAndBadOptions) {
    QProcess help;
    help.start(program(), {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--tcp [PORT]"));

    for (const QStringList& args :
         {QStringList{"--bogus"}, QStringList{"--baud", "fast"}, QStringList{"--tcp", "70000"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess bad;
        bad.start(program(), args);
        ASSERT_TRUE(bad.waitForFinished(5000));
        EXPECT_EQ(bad.exitCode(), 2);
        EXPECT_TRUE(bad.readAllStandardError().startsWith("dovsim: "));
    }
}
