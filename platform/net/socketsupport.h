#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Small helpers over the system's sockets for the probes; not for callers.
namespace net::detail {

// The address in network byte order, for dotted IPv4 text only ("10.1.2.3").
std::optional<std::uint32_t> parseDottedIPv4(const QString &address);

} // namespace net::detail
