#include "server/core/providerregistry.h"

#include "platform/remote/remoteconnection.h"

QString Provider::commandText(const QString &clientText) const
{
    if (clientText.trimmed().isEmpty()) {
        if (defaultSql.isEmpty())
            throw ServerError(
                QStringLiteral("%1: No SQL statement available").arg(name).toStdString());
        return defaultSql;
    }
    if (!fixedSql.isEmpty())
        throw ServerError(
            QStringLiteral("%1: Provider does not accept a command text").arg(name).toStdString());
    return clientText;
}

const NestedDetail *Provider::detail(const QString &field) const
{
    for (const NestedDetail &nested : details)
        if (nested.field.compare(field, Qt::CaseInsensitive) == 0)
            return &nested;
    return nullptr;
}

void ProviderRegistry::add(Provider provider)
{
    const QString key = provider.name.toLower();
    m_providers.insert(key, std::move(provider));
}

const Provider *ProviderRegistry::find(const QString &name) const
{
    const auto it = m_providers.constFind(name.toLower());
    return it == m_providers.cend() ? nullptr : &it.value();
}

const Provider &ProviderRegistry::require(const QString &name) const
{
    if (const Provider *provider = find(name))
        return *provider;
    throw ServerError(QStringLiteral("Provider not found: %1").arg(name).toStdString());
}

QStringList ProviderRegistry::names() const
{
    QStringList out;
    for (const Provider &provider : m_providers)
        out.append(provider.name);
    out.sort(Qt::CaseInsensitive);
    return out;
}
