#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// A nested detail of a provider: the rows of `table` whose link columns equal the master
// row's, carried in the master's DataSet field `field` and applied back to `table`.
struct NestedDetail
{
    QString field;
    QString table;
    QStringList masterColumns;
    QStringList detailColumns; // in the order of masterColumns
};

// What the server knows of one provider of the client's data module.
struct Provider
{
    QString name;
    // A provider whose SQL is its own: the client sends only parameters, and a command text
    // from the client is refused.
    QString fixedSql;
    // The text used when the client sends none (the fixed text, where there is one).
    QString defaultSql;
    // Overrides of the table and key that changes are applied to; empty: resolved from the
    // command text and the schema.
    QString updateTable;
    QStringList keyColumns;
    QVector<NestedDetail> details;

    // The command text to run for the client's text; throws ServerError when it is refused.
    QString commandText(const QString &clientText) const;
    const NestedDetail *detail(const QString &field) const; // case-insensitive
};

// Providers by case-insensitive name.
class ProviderRegistry
{
public:
    void add(Provider provider);
    const Provider *find(const QString &name) const;
    // Throws ServerError naming the provider when there is none.
    const Provider &require(const QString &name) const;
    QStringList names() const;

private:
    QHash<QString, Provider> m_providers; // keyed by the lower-case name
};

// Every provider of the client's data module.
ProviderRegistry dataModuleProviders();
