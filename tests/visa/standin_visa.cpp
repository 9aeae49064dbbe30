// A stand-in for a system VISA library, built only for the tests: the VISA C API over the
// simulated load's raw socket. The test names the resources it lists and the load's port
// for each (standinSetUp), and reads back the calls it received (standinCalls). A read
// ends at END, which this stand-in sees in a reply's closing LF, at the count or at the
// session's time-out.
//
// Built a second time with STANDIN_WITHOUT_FIND_NEXT: a library that lacks viFindNext.
#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Status = std::int32_t;
using Object = std::uint32_t;

constexpr Status kSuccess = 0;
constexpr Status kMaxCount = 0x3FFF0006;
constexpr Status kNotFound = static_cast<Status>(0xBFFF0011u);
constexpr Status kInvObject = static_cast<Status>(0xBFFF000Eu);
constexpr Status kTimeout = static_cast<Status>(0xBFFF0015u);
constexpr Status kIo = static_cast<Status>(0xBFFF003Eu);
constexpr Status kNsupAttr = static_cast<Status>(0xBFFF001Du);
// The only attribute viSetAttribute and viGetAttribute accept; any other gives kNsupAttr.
constexpr std::uint32_t kAttrTimeout = 0x3FFF001Au;

// An open connection to the load; timeoutMs bounds each whole viRead and stays at 2000 until
// viSetAttribute changes it.
struct Session {
    int fd = -1;
    std::uint32_t timeoutMs = 2000;
};
// next starts at 1 because viFindRsrc already returned names[0].
struct FindList {
    std::vector<std::string> names;
    size_t next = 1;
};

// Filled by standinSetUp in the order given; viFindRsrc lists names in that order, and viOpen
// connects to the matching port.
std::vector<std::pair<std::string, int>> g_resources; // name, port
std::map<Object, Session> g_sessions;
std::map<Object, FindList> g_lists;
// List and session handles come from one counter, the first being 101, so they never equal the
// resource manager's handle 1 or each other.
Object g_last = 100;
// Grows for the whole run, one line per recorded call; the attribute calls and viFindNext are not
// recorded.
std::string g_calls;

void record(const std::string& call) {
    g_calls += call + "\n";
}

// Only two patterns are understood; any other expression is compared with the name as a whole,
// ignoring case. "?*INSTR" checks the last five characters, so "GPIB0::5::INSTR" matches and a
// name ending "SOCKET" does not.
bool matches(const std::string& expr, const std::string& name) {
    if (expr == "?*") return true;
    if (expr == "?*INSTR")
        return name.size() >= 5 && name.compare(name.size() - 5, 5, "INSTR") == 0;
    return strcasecmp(expr.c_str(), name.c_str()) == 0;
}

// A monotonic clock, so changes to the wall clock do not move a read's deadline.
long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

} // namespace

extern "C" {

// "NAME=PORT" lines.
void standinSetUp(const char* resources) {
    // Each call replaces the earlier list. "GPIB0::5::INSTR=5025" gives that name with port 5025;
    // lines without '=' are skipped, and a final line without a newline still counts.
    g_resources.clear();
    std::string all(resources);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            g_resources.emplace_back(line.substr(0, eq), std::atoi(line.c_str() + eq + 1));
        start = end + 1;
    }
}

// The pointer stays valid only until the next recorded call appends to g_calls.
const char* standinCalls() {
    return g_calls.c_str();
}

Status viOpenDefaultRM(Object* vi) {
    record("viOpenDefaultRM");
    *vi = 1;
    return kSuccess;
}

// count is set even when nothing matches; then no list is made and desc is left untouched. desc is
// written as a 256-byte buffer.
Status viFindRsrc(Object, const char* expr, Object* list, std::uint32_t* count, char* desc) {
    record(std::string("viFindRsrc ") + expr);
    FindList l;
    for (const auto& [name, port] : g_resources)
        if (matches(expr, name)) l.names.push_back(name);
    if (count) *count = static_cast<std::uint32_t>(l.names.size());
    if (l.names.empty()) return kNotFound;
    std::snprintf(desc, 256, "%s", l.names[0].c_str());
    *list = ++g_last;
    g_lists[*list] = l;
    return kSuccess;
}

#ifndef STANDIN_WITHOUT_FIND_NEXT
// Returns the remaining names in order, then kNotFound; the list stays until viClose.
Status viFindNext(Object list, char* desc) {
    auto it = g_lists.find(list);
    if (it == g_lists.end()) return kInvObject;
    if (it->second.next >= it->second.names.size()) return kNotFound;
    std::snprintf(desc, 256, "%s", it->second.names[it->second.next++].c_str());
    return kSuccess;
}
#endif

Status viOpen(Object, const char* name, std::uint32_t mode, std::uint32_t, Object* vi) {
    // The access mode is recorded so a test can check which lock was asked for; the time-out
    // argument is ignored.
    record(std::string("viOpen ") + name + " " + std::to_string(mode));
    for (const auto& [known, port] : g_resources) {
        // The first listed name that matches, ignoring case, is used; a refused connection is
        // reported as kNotFound.
        if (strcasecmp(known.c_str(), name) != 0) continue;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return kNotFound;
        }
        *vi = ++g_last;
        g_sessions[*vi].fd = fd;
        return kSuccess;
    }
    return kNotFound;
}

Status viClose(Object vi) {
    if (auto it = g_sessions.find(vi); it != g_sessions.end()) {
        record("viClose session");
        ::close(it->second.fd);
        g_sessions.erase(it);
        return kSuccess;
    }
    // Find lists and the resource manager's handle 1 close with success; any other handle gives
    // kInvObject.
    return g_lists.erase(vi) || vi == 1 ? kSuccess : kInvObject;
}

Status viWrite(Object vi, const unsigned char* buf, std::uint32_t count, std::uint32_t* ret) {
    // The bytes are recorded even when the session is unknown.
    record("viWrite " + std::string(reinterpret_cast<const char*>(buf), count));
    auto it = g_sessions.find(vi);
    if (it == g_sessions.end()) return kInvObject;
    // MSG_NOSIGNAL makes a closed peer an error return instead of a signal; a short send gives kIo
    // with ret set to the bytes sent.
    const ssize_t n = ::send(it->second.fd, buf, count, MSG_NOSIGNAL);
    if (ret) *ret = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    return n == static_cast<ssize_t>(count) ? kSuccess : kIo;
}

Status viRead(Object vi, unsigned char* buf, std::uint32_t count, std::uint32_t* ret) {
    record("viRead " + std::to_string(count));
    auto it = g_sessions.find(vi);
    if (it == g_sessions.end()) return kInvObject;
    // One deadline for the whole read, so many small arrivals cannot stretch it.
    const long long deadline = nowMs() + it->second.timeoutMs;
    std::uint32_t got = 0;
    for (;;) {
        // Only the last byte received so far is checked, so a chunk that has an LF inside but not
        // at its end does not end the read.
        if (got > 0 && buf[got - 1] == '\n') break;
        if (got == count) break;
        pollfd p{it->second.fd, POLLIN, 0};
        const long long left = deadline - nowMs();
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            if (ret) *ret = got;
            return kTimeout;
        }
        const ssize_t n = ::recv(it->second.fd, buf + got, count - got, 0);
        if (n <= 0) {
            if (ret) *ret = got;
            return kIo;
        }
        got += static_cast<std::uint32_t>(n);
    }
    if (ret) *ret = got;
    // With count 3 and the reply "1.5\n", the read stops at "1.5" and gives kMaxCount; with count
    // 4 it gives kSuccess.
    return buf[got - 1] == '\n' ? kSuccess : kMaxCount;
}

Status viSetAttribute(Object vi, std::uint32_t attr, std::uint64_t value) {
    auto it = g_sessions.find(vi);
    if (it == g_sessions.end()) return kInvObject;
    if (attr != kAttrTimeout) return kNsupAttr;
    // The 64-bit value is cut to 32 bits.
    it->second.timeoutMs = static_cast<std::uint32_t>(value);
    return kSuccess;
}

Status viGetAttribute(Object vi, std::uint32_t attr, void* value) {
    auto it = g_sessions.find(vi);
    if (it == g_sessions.end()) return kInvObject;
    if (attr != kAttrTimeout) return kNsupAttr;
    *static_cast<std::uint32_t*>(value) = it->second.timeoutMs;
    return kSuccess;
}

} // extern "C"
