#pragma once

#include <QString>

// The network a server or the client belongs to, as server selection groups them.
enum class NetworkType : quint8 { Unknown = 0, Intranet = 1, Telecom = 2, Unicom = 3 };

// "Intranet", "Telecom", "Unicom"; anything else "Unknown".
QString networkTypeName(NetworkType type);
// The type a name stands for, without regard to letter case; an unknown or empty name is
// Unknown.
NetworkType networkTypeFromName(const QString &name);

// An address of the private ranges, which needs no look-up: it starts with "192.168." or
// "10.", or with "172." and a second part that is a number from 16 to 31. The whole
// second part counts, so that public addresses such as 172.160.0.1 stay public.
bool isPrivateAddress(const QString &address);

// What an operator look-up service's answer says: nothing for an empty answer; Telecom
// when it names 电信; Unicom when it names 网通 or 联通; Telecom for any other answer.
NetworkType networkTypeFromOperatorText(const QString &answer);
