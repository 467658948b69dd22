#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>

class SqlEngine;

// What a server method may use: its session's database and the client's address.
struct MethodContext
{
    SqlEngine &engine;
    QString peer;
};

// A server method: reads and may overwrite its arguments (the by-reference ones travel back
// to the client) and answers its result. Throws ServerError to refuse.
using ServerMethod = std::function<QVariant(MethodContext &context, QVariantList &arguments)>;

// Server methods by case-insensitive name.
class MethodRegistry
{
public:
    void add(const QString &name, ServerMethod method);
    const ServerMethod *find(const QString &name) const;

private:
    QHash<QString, ServerMethod> m_methods; // keyed by the lower-case name
};
