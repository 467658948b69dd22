#include "core/connection/datamoduleselection.h"

#include "platform/ini/inifile.h"
#include "platform/text/trim.h"

namespace datamodule {

namespace {

const QString kSection = QStringLiteral("ServerSelection");

LookupService configuredService(
    const IniFile &config, const QString &key, const LookupService &fallback)
{
    if (!config.keys(kSection).contains(key, Qt::CaseInsensitive))
        return fallback;
    return lookupServiceFromText(config.readString(kSection, key));
}

} // namespace

LookupService lookupServiceFromText(const QString &text)
{
    LookupService service;
    const QString value = text::Trim(text);
    const int colon = value.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        service.host = value;
        return service;
    }
    service.host = value.left(colon);
    bool ok = false;
    const int port = value.mid(colon + 1).toInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        service.port = quint16(port);
    return service;
}

ServerSelectionSettings selectionSettings(const IniFile &config)
{
    ServerSelectionSettings settings;
    settings.serverTypeService
        = configuredService(config, QStringLiteral("ServerTypeHost"), settings.serverTypeService);
    settings.clientIpService
        = configuredService(config, QStringLiteral("ClientIpHost"), settings.clientIpService);
    return settings;
}

} // namespace datamodule
