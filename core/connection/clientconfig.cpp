#include "core/connection/clientconfig.h"

#include "platform/files/programfolders.h"
#include "platform/text/trim.h"

namespace clientconfig {
namespace {

const QString kIp = QStringLiteral("IP");
const QString kNetworkTypes = QStringLiteral("NetworkTypes");
const QString kClient = QStringLiteral("Client");
const QString kSupplierCode = QStringLiteral("bjzzcdm");
const QString kOperatorName = QStringLiteral("czymc");
const QString kCarrierName = QStringLiteral("ysgsmc");
const QString kFileServers = QStringLiteral("FileServers");

int portSetting(const IniFile &config, const QString &section, const QString &key, int fallback)
{
    const QString value = text::Trim(config.readString(section, key, QString::number(fallback)));
    bool isInteger = false;
    const int port = value.toInt(&isInteger, 10);
    if (!isInteger || port < 1 || port > 65535)
        return fallback;
    return port;
}

} // namespace

IniFile open()
{
    return IniFile(programfolders::configFile());
}

int serverPort(const IniFile &config)
{
    return portSetting(config, kIp, QStringLiteral("port"), kDefaultServerPort);
}

quint16 fileServerHttpPort(const IniFile &config)
{
    return quint16(
        portSetting(config, kFileServers, QStringLiteral("HttpPort"), kDefaultFileServerHttpPort));
}

quint16 fileServerFtpPort(const IniFile &config)
{
    return quint16(
        portSetting(config, kFileServers, QStringLiteral("FtpPort"), kDefaultFileServerFtpPort));
}

QString videoStorageAddress(const IniFile &config)
{
    const QString value
        = text::Trim(config.readString(kFileServers, QStringLiteral("VideoStorage"), QString()));
    return value.isEmpty() ? QString::fromLatin1(kDefaultVideoStorage) : value;
}

QString serverAddress(const IniFile &config, int slot)
{
    return text::Trim(config.readString(kIp, QStringLiteral("computerserver%1").arg(slot)));
}

NetworkType cachedServerType(const IniFile &config, const QString &address)
{
    if (!canCacheServerType(address))
        return NetworkType::Unknown;
    return networkTypeFromName(config.readString(kNetworkTypes, address));
}

void eraseServerTypes(IniFile &config)
{
    config.eraseSection(kNetworkTypes);
}

bool canCacheServerType(const QString &address)
{
    const QString key = text::Trim(address);
    return !key.isEmpty() && key == address && !address.contains(QLatin1Char('='))
        && !address.startsWith(QLatin1Char(';')) && !address.startsWith(QLatin1Char('['))
        && !address.contains(QLatin1Char('\n')) && !address.contains(QLatin1Char('\r'));
}

void cacheServerType(IniFile &config, const QString &address, NetworkType type)
{
    config.writeString(kNetworkTypes, address, networkTypeName(type));
}

QString clientNetworkType(const IniFile &config)
{
    return config.readString(kClient, QStringLiteral("NetworkType"));
}

void setClientNetworkType(IniFile &config, const QString &name)
{
    config.writeString(kClient, QStringLiteral("NetworkType"), name);
}

QString lastSupplierCode(const IniFile &config)
{
    return config.readString(kSupplierCode, kSupplierCode);
}

void setLastSupplierCode(IniFile &config, const QString &code)
{
    config.writeString(kSupplierCode, kSupplierCode, code);
}

QString lastOperatorName(const IniFile &config)
{
    return config.readString(kOperatorName, kOperatorName);
}

void setLastOperatorName(IniFile &config, const QString &name)
{
    config.writeString(kOperatorName, kOperatorName, name);
}

QString lastCarrierName(const IniFile &config)
{
    return config.readString(kCarrierName, kCarrierName);
}

void setLastCarrierName(IniFile &config, const QString &name)
{
    config.writeString(kCarrierName, kCarrierName, name);
}

} // namespace clientconfig
