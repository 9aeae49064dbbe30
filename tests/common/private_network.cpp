/*
 * Gives a test process a network of its own. enterPrivateNetwork moves the process into a new
 * network namespace and brings its loopback interface up. usePrivateResolver moves it into a new
 * mount namespace where /etc/resolv.conf and /etc/nsswitch.conf are covered by bind mounts of
 * files it writes. Both need root, change the calling process for the rest of its life, and report
 * failure by returning false with a reason in *why. The mount namespace also needs a
 * single-threaded process, so it has to be entered before any threads start.
 */
#include "private_network.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kxtest {

bool enterPrivateNetwork(QString* why) {
    if (::unshare(CLONE_NEWNET) != 0) {
        *why = QString("a private network namespace needs root (unshare: %1)")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    // The flags are read first and IFF_UP is ORed in, so the other flags survive the write. The
    // comma expression writes only after the read succeeded, so errno names whichever step failed
    // first.
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0 &&
                    (ifr.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &ifr) == 0);
    if (!up)
        *why = QString("loopback of the private network namespace: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (fd >= 0) ::close(fd);
    return up;
}

namespace {

// Reads errno, so it must be called before anything else can change it.
QString failed(const char* what) {
    return QString("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

// Puts text over the file at target, in this mount namespace only.
bool bindOver(const QString& folder, const char* name, const QByteArray& text, const char* target,
              QString* why) {
    // A short write counts as a failure, so the target is never covered by a truncated file.
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        *why = "cannot write " + file.fileName();
        return false;
    }
    file.close();
    // The bind mount is seen only inside the mount namespace entered by usePrivateResolver.
    if (::mount(QFile::encodeName(file.fileName()).constData(), target, nullptr, MS_BIND,
                nullptr) != 0) {
        *why = failed(target);
        return false;
    }
    return true;
}

} // namespace

bool usePrivateResolver(const QByteArray& resolvConf, QString* why) {
    if (::unshare(CLONE_NEWNS) != 0) {
        *why = failed("a private mount namespace needs root and a single thread (unshare)");
        return false;
    }
    // Making every mount under / private, recursively, keeps the bind mounts below from
    // propagating back into the parent namespace where / is shared.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = failed("private mount propagation");
        return false;
    }
    static QTemporaryDir folder; // the bound files live as long as the process
    // nsswitch.conf is replaced as well, so host lookups use only /etc/hosts and then DNS through
    // the bound resolv.conf.
    return folder.isValid() &&
           bindOver(folder.path(), "resolv.conf", resolvConf, "/etc/resolv.conf", why) &&
           bindOver(folder.path(), "nsswitch.conf", "hosts: files dns\n", "/etc/nsswitch.conf",
                    why);
}

} // namespace kxtest
