// dovsim: a simulated DOV electronic load for tests and for trying the program by hand.
#include "tools/dovsim/station.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Printed on stdout for --help or -h; the program then exits with status 0 before starting
// anything.
const char* const kUsage =
    R"(Usage: dovsim [--tcp [PORT]] [--vxi11 [PORT]] [--pty] [--baud N] [--idn TEXT] [--rdt A,B,...] [--verbose]

A simulated DOV electronic load (mainframe with up to eight channels) that answers SCPI
commands and keeps its settings, sequence, system settings and preset memory.

  --tcp [PORT]   listen on 127.0.0.1:PORT (any free port when PORT is left out)
  --vxi11 [PORT] answer as a LAN instrument (VXI-11, device inst0) with a portmapper on
                 127.0.0.1:PORT (default 111, the standard port)
  --pty          open a pseudo-terminal that acts as the load's serial port
  --baud N       the rate at which the serial port answers (default 9600); data sent at
                 another rate is discarded
  --idn TEXT     the *IDN? reply (default "KX,DOV7315,SN000001,1.02.5")
  --rdt A,B,...  the module model at each mainframe position, 0 for an empty one
                 (default 7363,7363,7341,7341,0,0,0,0)
  --verbose      echo every command and reply on stderr
  --help         show this text

Without --tcp, --vxi11 or --pty, --tcp is assumed. The program prints "TCP 127.0.0.1:<port>",
"VXI11 127.0.0.1:<portmapper port>" and/or "PTY <path>" on stdout and runs until it is interrupted (SIGINT or SIGTERM).
)";

// Index 0 is watched by a notifier in the event loop, and index 1 is written by the signal
// handler.
int g_signalPipe[2] = {-1, -1};

// Does only a one-byte write, which is allowed inside a signal handler; the result is deliberately
// ignored.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Errors go to stderr, and main returns status 2 for them.
int fail(const QString& message) {
    std::fprintf(stderr, "dovsim: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    dovsim::Options options;
    bool tcp = false, pty = false, vxi11 = false, verbose = false;
    quint16 port = 0, portmapPort = 111;
    // Options are read left to right. A repeated option overwrites the earlier value, except
    // --rdt, whose list is replaced as a whole.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasNext = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--tcp" || a == "--vxi11") {
            (a == "--tcp" ? tcp : vxi11) = true;
            bool ok = false;
            // The port is optional. The next argument is consumed only if it parses as an unsigned
            // number, so "--tcp --pty" leaves --pty for the next turn. "--tcp 0" asks for any free
            // port.
            const uint p = hasNext ? args[i + 1].toUInt(&ok) : 0;
            if (ok) {
                if (p > 65535) return fail("bad port: " + args[i + 1]);
                (a == "--tcp" ? port : portmapPort) = quint16(p);
                ++i;
            }
        } else if (a == "--pty") {
            pty = true;
        } else if (a == "--baud" && hasNext) {
            bool ok = false;
            options.ptyBaud = args[++i].toInt(&ok);
            if (!ok || options.ptyBaud <= 0) return fail("bad baud rate: " + args[i]);
        } else if (a == "--idn" && hasNext) {
            options.idn = args[++i];
        } else if (a == "--rdt" && hasNext) {
            // The list is split on commas without checking its entries.
            options.rdt = args[++i].split(',');
        } else if (a == "--verbose" || a == "-v") {
            verbose = true;
        } else {
            return fail("unknown or incomplete option: " + a + " (see --help)");
        }
    }
    if (!tcp && !pty && !vxi11) tcp = true;

    // The station is built only after all options are parsed, because it takes them at
    // construction.
    dovsim::Station station(options);
    if (verbose)
        station.simulator().setTrace(
            [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });

    QTextStream out(stdout);
    // Links start in the order TCP, VXI-11, PTY. If one fails, the program exits at once and the
    // later links are never started.
    if (tcp) {
        const quint16 p = station.startTcp(port);
        if (!p) return fail(station.errorString());
        out << "TCP 127.0.0.1:" << p << Qt::endl;
    }
    if (vxi11) {
        const quint16 p = station.startVxi11(portmapPort);
        if (!p) return fail(station.errorString());
        // The printed port is the portmapper's, as returned by startVxi11.
        out << "VXI11 127.0.0.1:" << p << Qt::endl;
    }
    if (pty) {
        const QString path = station.startPty();
        if (path.isEmpty()) return fail(station.errorString());
        out << "PTY " << path << Qt::endl;
    }

    // SIGINT and SIGTERM end the event loop through a pipe (a signal handler may only write).
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return fail("socketpair failed");
    // Reading the byte in the event loop turns the signal into an ordinary quit. Until this point,
    // SIGINT and SIGTERM keep their default action.
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    // Runs until the signal pipe triggers quit; its return value becomes the exit status.
    return app.exec();
}
