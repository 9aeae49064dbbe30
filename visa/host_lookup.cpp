/*
 * Resolves a host first as a numeric address, then by getaddrinfo on a detached thread that the
 * caller waits for until a deadline. The caller and the thread share one Lookup through a
 * shared_ptr, so whichever of them ends last frees it. withPort and addressText write and read the
 * family-specific fields inside a sockaddr_storage.
 */
#include "host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace visa {

namespace {

// getaddrinfo's answer as addresses: 0 or an EAI_* code.
int resolve(const QByteArray& host, int flags, HostAddresses* out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(host.constData(), nullptr, &hints, &found);
    if (error != 0) return error;
    for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
        // An address longer than sockaddr_storage is skipped, so the memcpy below stays within
        // a.address.
        if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
        HostAddress a;
        std::memcpy(&a.address, ai->ai_addr, ai->ai_addrlen);
        a.size = ai->ai_addrlen;
        out->push_back(a);
    }
    ::freeaddrinfo(found);
    // If every entry was skipped, the result counts as an unknown name.
    return out->empty() ? EAI_NONAME : 0;
}

// A lookup that runs on a thread of its own; the thread owns a share of it, so that a lookup
// given up at its deadline can finish when the name servers answer, and nobody waits for it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int error = 0;
    HostAddresses addresses;
};

} // namespace

ViStatus lookupHost(const QString& host, QDeadlineTimer deadline, HostAddresses* out) {
    out->clear();
    const QByteArray name = host.toUtf8();
    // An embedded null would cut the name short for getaddrinfo, so such a name is refused.
    if (name.isEmpty() || name.contains('\0')) return VI_ERROR_RSRC_NFOUND;
    // A numeric address needs no name server.
    if (resolve(name, AI_NUMERICHOST, out) == 0) return VI_SUCCESS;
    out->clear();
    auto lookup = std::make_shared<Lookup>();
    try {
        // The thread holds a copy of the name and its own share of lookup, so it can outlive this
        // call after a time-out.
        std::thread([lookup, name] {
            HostAddresses addresses;
            const int error = resolve(name, 0, &addresses);
            // The results and finished are set under the mutex, so the predicated waits below
            // cannot miss the notification.
            const std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->error = error;
            lookup->addresses = std::move(addresses);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return VI_ERROR_SYSTEM_ERROR; // no thread to be had
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    const auto finished = [&] { return lookup->finished; };
    // A forever deadline has no finite remaining time to pass to wait_for.
    if (deadline.isForever()) {
        lookup->done.wait(lock, finished);
    } else if (!lookup->done.wait_for(lock, std::chrono::nanoseconds(deadline.remainingTimeNSecs()),
                                      finished)) {
        return VI_ERROR_TMO;
    }
    // Any getaddrinfo error, not only an unknown name, is reported as resource not found.
    if (lookup->error != 0) return VI_ERROR_RSRC_NFOUND;
    *out = std::move(lookup->addresses);
    return VI_SUCCESS;
}

HostAddress withPort(const HostAddress& address, quint16 port) {
    HostAddress a = address;
    // Any family other than IPv6 is written as IPv4.
    if (a.address.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&a.address)->sin6_port = htons(port);
    else
        reinterpret_cast<sockaddr_in*>(&a.address)->sin_port = htons(port);
    return a;
}

QString addressText(const sockaddr_storage& address) {
    // INET6_ADDRSTRLEN is long enough for the text of either family.
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw =
        address.ss_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr)
            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&address)->sin_addr);
    ::inet_ntop(address.ss_family, raw, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace visa
