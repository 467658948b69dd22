#include "server/sql/schematypes.h"

#include <QRegularExpression>

void SchemaTypes::addColumn(
    const QString &table, const QString &column, const QString &declaredType)
{
    m_tables[table.toLower()].insert(column.toLower(), kindOfDeclaredType(declaredType));
    static const QRegularExpression decimal(
        QStringLiteral(
            "^\\s*(?:decimal|numeric)\\s*(?:\\(\\s*\\d+\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = decimal.match(declaredType);
    if (m.hasMatch())
        m_scales[table.toLower()].insert(column.toLower(), m.captured(1).toInt());
}

int SchemaTypes::decimalScale(const QString &column, const QStringList &tables) const
{
    const QString name = column.toLower();
    auto scaleAmong = [&](const QStringList &names) {
        bool found = false;
        int scale = -1;
        for (const QString &table : names) {
            const auto columns = m_tables.constFind(table.toLower());
            if (columns == m_tables.constEnd() || !columns->contains(name))
                continue;
            const int s = m_scales.value(table.toLower()).value(name, -1);
            if (found && s != scale)
                return std::pair(true, -1);
            found = true;
            scale = s;
        }
        return std::pair(found, scale);
    };
    const auto [found, scale] = scaleAmong(tables);
    if (found)
        return scale;
    return scaleAmong(m_tables.keys()).second;
}

bool SchemaTypes::hasTable(const QString &table) const
{
    return m_tables.contains(table.toLower());
}

SchemaTypes::Kind SchemaTypes::columnKind(const QString &column, const QStringList &tables) const
{
    const QString name = column.toLower();
    auto kindAmong = [&](auto begin, auto end, auto tableOf) {
        bool found = false;
        Kind kind = Kind::Unknown;
        for (auto it = begin; it != end; ++it) {
            const auto table = m_tables.constFind(tableOf(it));
            if (table == m_tables.constEnd())
                continue;
            const auto col = table->constFind(name);
            if (col == table->constEnd())
                continue;
            if (found && *col != kind)
                return std::pair(true, Kind::Unknown);
            found = true;
            kind = *col;
        }
        return std::pair(found, kind);
    };
    const auto [found, kind]
        = kindAmong(tables.begin(), tables.end(), [](auto it) { return it->toLower(); });
    if (found)
        return kind;
    return kindAmong(m_tables.keyBegin(), m_tables.keyEnd(), [](auto it) { return *it; }).second;
}

SchemaTypes::Kind SchemaTypes::kindOfDeclaredType(const QString &declaredType)
{
    const QString t = declaredType.trimmed().toLower();
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("text"))
        || t.contains(QLatin1String("clob")))
        return Kind::Text;
    if (t.startsWith(QLatin1String("datetime")) || t == QLatin1String("date")
        || t.startsWith(QLatin1String("timestamp")))
        return Kind::DateTime;
    if (t.contains(QLatin1String("int")) || t.startsWith(QLatin1String("decimal"))
        || t.startsWith(QLatin1String("numeric")) || t.startsWith(QLatin1String("money"))
        || t.startsWith(QLatin1String("float")) || t.startsWith(QLatin1String("real"))
        || t.startsWith(QLatin1String("double")) || t == QLatin1String("bit"))
        return Kind::Number;
    return Kind::Unknown;
}
