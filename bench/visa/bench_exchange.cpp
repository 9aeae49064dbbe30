// An exchange through the VISA COM layer against the same exchange by a raw blocking-socket
// client written in C, both against one simulated load over loopback TCP, interleaved in one
// run: a line query (WriteString + ReadString) and the reads of a 4,380-byte and a
// 122,880-byte block. Prints the median time of each side and their ratio. Then the line
// queries again against a load that takes 50 us to answer, so that both clients really sleep
// in their wait for the reply, and against a plain blocking line server of another kind.
//   build/bench/bench_visa_exchange [rounds]
#include "tools/dovsim/harness.h"
#include "visa/visacom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <span>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// ---- the raw client: blocking send and recv, nothing else ----------------------------------

int rawConnect(quint16 port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

void rawSend(int fd, const char* text) {
    const size_t n = std::strlen(text);
    if (send(fd, text, n, 0) != ssize_t(n)) std::exit(2);
}

// Reads until the buffer holds a line feed; returns the reply's length.
size_t rawLine(int fd, char* buf, size_t size) {
    size_t have = 0;
    while (have == 0 || buf[have - 1] != '\n') {
        const ssize_t n = recv(fd, buf + have, size - have, 0);
        if (n <= 0) std::exit(3);
        have += size_t(n);
    }
    return have;
}

// Reads one block reply ("#", n, count, data, LF) into buf; returns the data's length.
size_t rawBlock(int fd, char* buf, size_t size) {
    size_t have = 0;
    size_t total = 0; // header, data and LF, once the header is in
    while (total == 0 || have < total) {
        const ssize_t n = recv(fd, buf + have, size - have, 0);
        if (n <= 0) std::exit(3);
        have += size_t(n);
        if (total == 0 && have >= 2 && have >= size_t(2 + buf[1] - '0')) {
            const size_t digits = size_t(buf[1] - '0');
            total = 2 + digits + size_t(std::atol(std::string(buf + 2, digits).c_str())) + 1;
        }
    }
    return total - 3 - size_t(buf[1] - '0');
}

// ---- timing ---------------------------------------------------------------------------------

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per call of f over n calls.
double timeCalls(int n, const std::function<void()>& f) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i)
        f();
    return double(clock.nsecsElapsed()) / 1000.0 / n;
}

struct Case {
    const char* name;
    int calls; // per sample
    std::function<void()> raw;
    std::function<void()> product;
};

// Runs the cases against one load, each side interleaved with the other.
void runCases(std::span<const Case> cases, int rounds) {
    std::printf("%-40s %12s %12s %8s\n", "exchange", "raw C (us)", "VISA (us)", "ratio");
    for (const Case& c : cases) {
        for (int warm = 0; warm < 3; ++warm) {
            timeCalls(c.calls / 4 + 1, c.raw);
            timeCalls(c.calls / 4 + 1, c.product);
        }
        std::vector<double> raw;
        std::vector<double> product;
        for (int r = 0; r < rounds; ++r) {
            // Alternating which goes first evens out drifts of the machine.
            if (r % 2) {
                raw.push_back(timeCalls(c.calls, c.raw));
                product.push_back(timeCalls(c.calls, c.product));
            } else {
                product.push_back(timeCalls(c.calls, c.product));
                raw.push_back(timeCalls(c.calls, c.raw));
            }
        }
        const double mr = median(raw);
        const double mp = median(product);
        std::printf("%-40s %12.1f %12.1f %7.3fx\n", c.name, mr, mp, mp / mr);
        std::fflush(stdout);
    }
}

// The two clients on one load's port: the raw client's socket and our session.
struct Clients {
    explicit Clients(quint16 port) : fd(rawConnect(port)) {
        io.SetIO(rm.Open(QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port)));
        io.IO()->SetTimeout(5000);
    }
    ~Clients() { close(fd); }

    int fd = -1;
    visacom::ResourceManager rm;
    visacom::FormattedIO488 io;
};

// The simulated load, answering each reply after replyDelayUs.
std::unique_ptr<dovsim::Harness> simulatedLoad(int replyDelayUs) {
    auto sim = std::make_unique<dovsim::Harness>();
    dovsim::Faults faults;
    faults.replyDelayUs = replyDelayUs;
    sim->setFaults(faults);
    return sim;
}

// A peer of another kind: a plain server on one thread of its own that waits in poll for
// both clients and answers every line with one fixed line; no event loop of a framework
// stands between it and the sockets. It stops when its clients close.
class LinePeer {
  public:
    LinePeer() : listener_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), size) != 0 ||
            listen(listener_, 4) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
            std::perror("line peer");
            std::exit(1);
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LinePeer() {
        thread_.join();
        close(listener_);
    }
    quint16 port() const { return port_; }

  private:
    void serve() {
        std::vector<pollfd> clients;
        for (int i = 0; i < 2; ++i) { // the raw client and our session
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) break;
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            clients.push_back({fd, POLLIN, 0});
        }
        static const char reply[] = "KX,DOV7315,SN000001,1.02.5\n";
        char buf[4096];
        std::size_t open = clients.size();
        while (open > 0 && poll(clients.data(), clients.size(), -1) > 0) {
            for (pollfd& p : clients) {
                if (p.fd < 0 || !p.revents) continue;
                const ssize_t n = recv(p.fd, buf, sizeof buf, 0);
                if (n <= 0) {
                    close(p.fd);
                    p.fd = -1; // poll passes it over from now on
                    --open;
                    continue;
                }
                for (ssize_t i = 0; i < n; ++i)
                    if (buf[i] == '\n') send(p.fd, reply, sizeof reply - 1, MSG_NOSIGNAL);
            }
        }
    }

    int listener_;
    quint16 port_ = 0;
    std::thread thread_;
};

// A line query of both clients against one load: the raw one reads into buf.
Case lineQuery(const char* name, const char* query, Clients& load, std::vector<char>& buf) {
    return {name, 200,
            [query, &load, &buf] {
                rawSend(load.fd, query);
                rawLine(load.fd, buf.data(), buf.size());
            },
            [query, &load] {
                load.io.WriteString(query);
                load.io.ReadString();
            }};
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir sandbox; // no resource file of the user's is read
    qputenv("KX_VISA_CONF", QFile::encodeName(sandbox.filePath("visa.conf")));
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    std::vector<char> buf(1 << 20);

    const auto sim = simulatedLoad(0);
    Clients fast(sim->startTcp());
    const int fd = fast.fd;
    visacom::FormattedIO488& io = fast.io;
    const Case cases[] = {
        lineQuery("line query (*IDN?)", "*IDN?\n", fast, buf),
        lineQuery("line query (:FETC:VOLT?)", ":FETC:VOLT?\n", fast, buf),
        {"block of 4,380 bytes (:MEM:FILE:SEQ?)", 100,
         [&] {
             rawSend(fd, ":MEM:FILE:SEQ?\n");
             if (rawBlock(fd, buf.data(), buf.size()) != 4380) std::exit(4);
         },
         [&] {
             io.WriteString(":MEM:FILE:SEQ?\n");
             if (io.ReadIEEEBlock().size() != 4380) std::exit(4);
         }},
        {"block of 122,880 bytes (:DISP:OUTP?)", 20,
         [&] {
             rawSend(fd, ":DISP:OUTP?\n");
             if (rawBlock(fd, buf.data(), buf.size()) != 122880) std::exit(4);
         },
         [&] {
             io.WriteString(":DISP:OUTP?\n");
             if (io.ReadIEEEBlock().size() != 122880) std::exit(4);
         }},
    };

    std::printf("Against the simulated load:\n");
    runCases(cases, rounds);

    const auto slowSim = simulatedLoad(50);
    Clients slow(slowSim->startTcp());
    const Case slowCases[] = {
        lineQuery("line query (*IDN?)", "*IDN?\n", slow, buf),
        lineQuery("line query (:FETC:VOLT?)", ":FETC:VOLT?\n", slow, buf),
    };
    std::printf("\nAgainst the simulated load answering after 50 us:\n");
    runCases(slowCases, rounds);

    LinePeer peer;
    {
        Clients plain(peer.port());
        const Case plainCases[] = {lineQuery("line query (*IDN?)", "*IDN?\n", plain, buf)};
        std::printf("\nAgainst a plain blocking line server:\n");
        runCases(plainCases, rounds);
    }
    return 0;
}
