#include "core/connection/datamoduleparameters.h"

#include "platform/text/trim.h"
#include "platform/text/urlencoding.h"

#include <optional>

namespace {

// A decimal integer with an optional sign that fits 32 bits, as the parameter was always
// converted.
std::optional<int> parseInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

void applyServerParameter(ServerParameters &parameters, const QString &code, const QString &value)
{
    const QString trimmed = text::Trim(value);
    if (code == QLatin1String("06"))
        parameters.FtpUser = trimmed;
    else if (code == QLatin1String("07"))
        parameters.FtpPassword = trimmed;
    else if (code == QLatin1String("08"))
        parameters.FtpDir = trimmed;
    else if (code == QLatin1String("15"))
        parameters.FtpHost = trimmed;
    else if (code == QLatin1String("PI"))
        parameters.PictureDir = trimmed;
    else if (code == QLatin1String("HU"))
        parameters.HttpUser = trimmed;
    else if (code == QLatin1String("HP"))
        parameters.HttpPassword = URLEncodeText(trimmed);
    else if (code == QLatin1String("90"))
        parameters.BackgroundPicture = trimmed;
    else if (code == QLatin1String("59")) {
        if (const std::optional<int> port = parseInteger(trimmed))
            parameters.HttpPort = QString::number(*port);
    } else if (code == QLatin1String("P2")) {
        if (trimmed.size() == 1)
            parameters.SettlementDay = QLatin1Char('0') + trimmed;
        else if (trimmed.size() == 2)
            parameters.SettlementDay = trimmed;
    }
}
