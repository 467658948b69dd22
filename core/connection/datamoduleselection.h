#pragma once

#include "core/connection/serverselection.h"

class IniFile;

// Where the two look-up services of server selection live, read from config.ini:
//
//   [ServerSelection]  ServerTypeHost   host[:port] of the server operator look-up
//                      ClientIpHost     host[:port] of the client's own operator look-up
//
// A missing key keeps the public default host; an empty value asks no service at all, as if
// it did not answer (a closed network, or a test that must stay on the machine).
namespace datamodule {

ServerSelectionSettings selectionSettings(const IniFile &config);

// "host" or "host:port" (port 1 to 65535, else the default port 80 stays).
LookupService lookupServiceFromText(const QString &text);

} // namespace datamodule
