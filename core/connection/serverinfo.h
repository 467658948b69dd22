#pragma once

#include "core/connection/networktype.h"

#include <QString>

// What server selection knows of one configured server.
struct ServerInfo
{
    QString address; // as configured; empty marks an unused slot
    int port = 0; // the application server's port, the same for every server
    NetworkType networkType = NetworkType::Unknown;
    bool reachable = false; // the port test, cleared again by a poor echo result
    QString status; // the echo result or the check's failure; empty until published
};
