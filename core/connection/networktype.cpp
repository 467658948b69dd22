#include "core/connection/networktype.h"

#include <array>

namespace {

struct NamedType
{
    NetworkType type;
    const char *name;
};

constexpr std::array kNames {
    NamedType { NetworkType::Intranet, "Intranet" },
    NamedType { NetworkType::Telecom, "Telecom" },
    NamedType { NetworkType::Unicom, "Unicom" },
};

} // namespace

QString networkTypeName(NetworkType type)
{
    for (const NamedType &named : kNames) {
        if (named.type == type)
            return QString::fromLatin1(named.name);
    }
    return QStringLiteral("Unknown");
}

NetworkType networkTypeFromName(const QString &name)
{
    for (const NamedType &named : kNames) {
        if (name.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.type;
    }
    return NetworkType::Unknown;
}

bool isPrivateAddress(const QString &address)
{
    if (address.startsWith(QLatin1String("192.168.")) || address.startsWith(QLatin1String("10.")))
        return true;
    if (!address.startsWith(QLatin1String("172.")))
        return false;
    const QString second = address.mid(4).section(QLatin1Char('.'), 0, 0);
    if (second.isEmpty() || second.size() > 3)
        return false;
    for (const QChar c : second) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int value = second.toInt();
    return value >= 16 && value <= 31;
}

NetworkType networkTypeFromOperatorText(const QString &answer)
{
    if (answer.isEmpty())
        return NetworkType::Unknown;
    if (answer.contains(QStringLiteral("电信")))
        return NetworkType::Telecom;
    if (answer.contains(QStringLiteral("网通")) || answer.contains(QStringLiteral("联通")))
        return NetworkType::Unicom;
    return NetworkType::Telecom;
}
