/*
 * Holds the fixed order in which drivers are asked for a resource name, a test hook asked before
 * them, and helpers the drivers share for names, deadlines and VISA strings.
 */
#include "transport.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace visa {

std::span<const TransportDriver* const> transportDrivers() {
    static const std::array<const TransportDriver*, 5> drivers = {
        &systemVisaDriver, &tcpSocketDriver, &vxi11Driver, &usbtmcDriver, &serialDriver};
    return drivers;
}

namespace {
const TransportDriver* g_extraDriver = nullptr;
}

void testing::setExtraDriver(const TransportDriver* driver) {
    g_extraDriver = driver;
}

const TransportDriver* findDriver(const QString& name, Address* address, bool includeSystem) {
    // The test driver comes before the system library, so it can take any name.
    if (g_extraDriver && g_extraDriver->match(name, address)) return g_extraDriver;
    for (const TransportDriver* driver : transportDrivers()) {
        if (driver == &systemVisaDriver && !includeSystem) continue;
        if (driver->match(name, address)) return driver;
    }
    return nullptr;
}

int remainingMs(const QDeadlineTimer& deadline) {
    if (deadline.isForever()) return -1;
    // An expired deadline clamps to 0 and a distant one to INT32_MAX, so the result fits an int
    // wait.
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT32_MAX));
}

bool setInterface(Address* address, ViUInt16 type, const QString& letters, const QString& digits) {
    // Digits "007" give board 7 and name "ASRL7"; no digits give board 0.
    const uint board = digits.isEmpty() ? 0 : digits.toUInt();
    if (board > 65535) return false;
    address->board = static_cast<ViUInt16>(board);
    address->interfaceType = type;
    address->interfaceName = letters + QString::number(board);
    return true;
}

QString hostWithoutBrackets(const QString& host) {
    return host.startsWith('[') ? host.mid(1, host.size() - 2) : host;
}

void copyToVisaString(const QString& text, ViChar* out) {
    const QByteArray bytes = text.toLatin1().left(VI_FIND_BUFLEN - 1);
    std::memcpy(out, bytes.constData(), bytes.size());
    out[bytes.size()] = '\0';
}

} // namespace visa
