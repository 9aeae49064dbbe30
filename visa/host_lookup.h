#pragma once
// Host names for the LAN transports: a numeric address is taken as it stands, a name is looked
// up once per open, within the open's deadline, however long the name servers take.
#include "visa.h"

#include <QDeadlineTimer>
#include <QString>

#include <sys/socket.h>

#include <vector>

namespace visa {

// One address of a host, without a port.
struct HostAddress {
    sockaddr_storage address{};
    socklen_t size = 0;
};

using HostAddresses = std::vector<HostAddress>;

// Resolves host (a name, an IPv4 address or an IPv6 address without brackets) into its stream
// addresses. VI_SUCCESS with at least one address; VI_ERROR_RSRC_NFOUND when the name is
// unknown; VI_ERROR_TMO when the lookup has not ended by the deadline (it goes on in the
// background and its answer is dropped).
ViStatus lookupHost(const QString& host, QDeadlineTimer deadline, HostAddresses* out);

// The address with its port set, for connect().
HostAddress withPort(const HostAddress& address, quint16 port);

// The address as text: "192.168.0.20", "fe80::1".
QString addressText(const sockaddr_storage& address);

} // namespace visa
