#pragma once

#include <QString>

namespace net {

// Whether a TCP connection to a dotted IPv4 address and port can be opened within timeoutMs.
// Anything but a dotted IPv4 address gives false at once, without a name look-up. The
// connection is closed again before returning.
bool tcpPortOpen(const QString &address, quint16 port, int timeoutMs);

} // namespace net
