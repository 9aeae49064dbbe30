#pragma once
#include <QByteArray>
#include <QString>

namespace kxtest {

// Moves the calling thread (and every thread and process it starts afterwards) into a network
// namespace of its own with only the loopback interface, up: a test may then serve the
// standard portmapper port 111 without touching the machine's network. Needs root (CI runs
// as root); false with the reason when it cannot be done.
bool enterPrivateNetwork(QString* why);

// Gives the calling process a mount namespace of its own in which the name service reads
// resolvConf as /etc/resolv.conf and "hosts: files dns" as its switch: a test can then point
// name lookups at a name server of its own. Needs root and a process with no other thread
// yet; false with the reason when it cannot be done.
bool usePrivateResolver(const QByteArray& resolvConf, QString* why);

} // namespace kxtest
