#include "transport.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace visa {

std::span<const TransportDriver> transportDrivers() {
    static const std::array<const TransportDriver, 2> drivers = {tcpSocketDriver, serialDriver};
    return drivers;
}

const TransportDriver* findDriver(const QString& name, Address* address) {
    for (const TransportDriver& driver : transportDrivers()) {
        if (driver.match(name, address)) return &driver;
    }
    return nullptr;
}

int remainingMs(const QDeadlineTimer& deadline) {
    if (deadline.isForever()) return -1;
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT32_MAX));
}

void copyToVisaString(const QString& text, ViChar* out) {
    const QByteArray bytes = text.toLatin1().left(VI_FIND_BUFLEN - 1);
    std::memcpy(out, bytes.constData(), bytes.size());
    out[bytes.size()] = '\0';
}

} // namespace visa
