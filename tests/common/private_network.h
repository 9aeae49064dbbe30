#pragma once
#include <QString>

namespace kxtest {

// Moves the calling thread (and every thread and process it starts afterwards) into a network
// namespace of its own with only the loopback interface, up: a test may then serve the
// standard portmapper port 111 without touching the machine's network. Needs root (CI runs
// as root); false with the reason when it cannot be done.
bool enterPrivateNetwork(QString* why);

} // namespace kxtest
