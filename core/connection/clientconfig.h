#pragma once

#include "core/connection/networktype.h"
#include "platform/ini/inifile.h"

#include <QString>

// The client's config.ini: every section and key the program reads or writes.
//
//   [IP]            port                  the application server's port (administrator)
//                   computerserver1..8    one server address each (administrator)
//   [NetworkTypes]  <server address>      the server's network type name (server selection)
//   [Client]        NetworkType           the client's own network type name (server selection)
//   [bjzzcdm]       bjzzcdm               supplier code of the last successful sign-in
//   [czymc]         czymc                 operator name of the last successful sign-in
//   [ysgsmc]        ysgsmc                carrier last entered when accepting an order
//   [FileServers]   HttpPort              port of the HTTP addresses the program builds without
//                                         one: background picture, claim photos (80)
//                   FtpPort               port of the FTP steps of downloads and of message
//                                         attachment uploads (21)
//                   VideoStorage          base address of the claim application videos'
//                                         object storage (kDefaultVideoStorage)
//   [Labels]        LabelServicePhone     the service hot-line every part label prints
//                   LabelPartsPhone       the parts department's number on every label
//                                         (both read by supply/labelprinter.h)
//
// Every function reads or writes the file at once through IniFile; nothing keeps it open.
// Writers throw IniError when the file cannot be written.
namespace clientconfig {

inline constexpr int kDefaultServerPort = 211;
inline constexpr int kServerSlots = 8;
inline constexpr quint16 kDefaultFileServerHttpPort = 80;
inline constexpr quint16 kDefaultFileServerFtpPort = 21;

// The config.ini of the program folders.
IniFile open();

// [IP] port; a value that is no decimal integer, or no port from 1 to 65535, gives 211.
int serverPort(const IniFile &config);
// [FileServers] HttpPort and FtpPort; like [IP] port, a value that is no decimal integer
// from 1 to 65535 gives the default. The texts name no port for these servers; the settings
// let a demo or a test serve them on unprivileged ports.
quint16 fileServerHttpPort(const IniFile &config);
quint16 fileServerFtpPort(const IniFile &config);

// [FileServers] VideoStorage, trimmed; empty or missing gives the default.
inline constexpr char kDefaultVideoStorage[] = "http://video.tarvik.local/fkdsp";
QString videoStorageAddress(const IniFile &config);
// [IP] computerserver<slot>, slot 1 to 8, trimmed; empty for an unused slot.
QString serverAddress(const IniFile &config, int slot);

// [NetworkTypes] <address>: Unknown when there is no entry.
NetworkType cachedServerType(const IniFile &config, const QString &address);
void eraseServerTypes(IniFile &config);
// Whether an address can be a key of its own (an "=" or a leading ";" or "[" cannot).
bool canCacheServerType(const QString &address);
void cacheServerType(IniFile &config, const QString &address, NetworkType type);

// [Client] NetworkType as written.
QString clientNetworkType(const IniFile &config);
void setClientNetworkType(IniFile &config, const QString &name);

QString lastSupplierCode(const IniFile &config);
void setLastSupplierCode(IniFile &config, const QString &code);
QString lastOperatorName(const IniFile &config);
void setLastOperatorName(IniFile &config, const QString &name);
QString lastCarrierName(const IniFile &config);
void setLastCarrierName(IniFile &config, const QString &name);

} // namespace clientconfig
