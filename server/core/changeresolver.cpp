#include "server/core/changeresolver.h"

#include "platform/remote/remoteconnection.h"
#include "server/core/providerregistry.h"
#include "server/sql/sqlengine.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw ServerError(message.toStdString());
}

QString quoted(const QString &identifier)
{
    QString out = identifier;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    const QMetaType decimal = QMetaType::fromType<Decimal>();
    if (a.metaType() == decimal && b.metaType() == decimal)
        return a.value<Decimal>() == b.value<Decimal>();
    return a == b;
}

// A table and key that rows are written to, with the delta's fields mapped onto its columns.
struct Target
{
    QString table;
    QStringList key;
    QVector<int> keyFields; // field index of each key column
    QStringList columnOf; // per field: the table's column, empty when not a column
    QVector<const NestedDetail *> detailOf; // per field: the nested detail it carries, if any
    // The INSERT statements made so far, by the fields a row fills ('1' or '0' for each).
    mutable QHash<QByteArray, QString> insertSql;
};

Target resolveTarget(SqlEngine &engine, const QString &table, QStringList key,
    const QVector<FieldDesc> &fields, const Provider *provider)
{
    if (table.isEmpty())
        refuse(QStringLiteral("Unable to find the table to update: the command text does not "
                              "select from one table"));
    const QVector<FieldDesc> columns = engine.columnsOf(table);
    if (columns.isEmpty())
        refuse(QStringLiteral("Table not found: %1").arg(table));
    if (key.isEmpty())
        key = engine.keyColumnsOf(table);
    if (key.isEmpty())
        refuse(QStringLiteral("Table %1 has no key to update by").arg(table));

    Target target;
    target.table = table;
    for (const FieldDesc &field : fields) {
        QString column;
        const NestedDetail *detail = nullptr;
        if (field.type == FieldType::DataSet) {
            detail = provider ? provider->detail(field.name) : nullptr;
        } else {
            for (const FieldDesc &candidate : columns)
                if (candidate.name.compare(field.name, Qt::CaseInsensitive) == 0)
                    column = candidate.name;
        }
        target.columnOf.append(column);
        target.detailOf.append(detail);
    }
    for (const QString &keyColumn : key) {
        int found = -1;
        for (int i = 0; i < target.columnOf.size(); ++i)
            if (target.columnOf[i].compare(keyColumn, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            refuse(QStringLiteral("Key field %1 of table %2 is not in the data")
                       .arg(keyColumn, table));
        target.key.append(target.columnOf[found]);
        target.keyFields.append(found);
    }
    return target;
}

class Resolver
{
public:
    explicit Resolver(SqlEngine &engine)
        : m_engine(engine)
    { }

    void applyRow(const Target &target, const DataPacket &packet, const PacketRow &row,
        const PacketRow *master, const Target *masterTarget)
    {
        switch (row.state) {
        case RowState::Deleted:
            applyDetails(target, packet, row);
            deleteRow(target, row);
            break;
        case RowState::Inserted:
            insertRow(target, row, master, masterTarget);
            applyDetails(target, packet, row);
            break;
        case RowState::Modified:
            updateRow(target, row);
            applyDetails(target, packet, row);
            break;
        case RowState::Unchanged:
            applyDetails(target, packet, row);
            break;
        }
    }

private:
    QString keyCondition(const Target &target, const QVariantList &values, QVariantList &binds)
    {
        QStringList terms;
        for (int i = 0; i < target.key.size(); ++i) {
            terms.append(quoted(target.key[i]) + QStringLiteral(" = ?"));
            binds.append(values.value(target.keyFields[i]));
        }
        return terms.join(QStringLiteral(" AND "));
    }

    void deleteRow(const Target &target, const PacketRow &row)
    {
        QVariantList binds;
        const QString where = keyCondition(target, row.values, binds);
        if (m_engine.nativeExecute(
                QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(target.table), where), binds)
            == 0)
            refuse(QString::fromLatin1(kRowNotFound));
    }

    void insertRow(const Target &target, const PacketRow &row, const PacketRow *master,
        const Target *masterTarget)
    {
        QVariantList values = row.values;
        if (master && masterTarget)
            fillLinks(target, values, *master, *masterTarget);
        // The rows of a delta mostly fill the same columns: the statement's text is built once
        // for each set of them, not once for each row.
        QByteArray filled;
        filled.reserve(target.columnOf.size());
        QVariantList binds;
        binds.reserve(target.columnOf.size());
        for (int i = 0; i < target.columnOf.size(); ++i) {
            // Columns left empty take the table's defaults (code texts default to '').
            const bool taken = !target.columnOf[i].isEmpty() && !values.value(i).isNull();
            filled.append(taken ? '1' : '0');
            if (taken)
                binds.append(values[i]);
        }
        auto sql = target.insertSql.constFind(filled);
        if (sql == target.insertSql.constEnd())
            sql = target.insertSql.insert(filled, insertSql(target, values));
        m_engine.nativeExecute(*sql, binds);
    }

    static QString insertSql(const Target &target, const QVariantList &values)
    {
        QStringList columns;
        QStringList marks;
        for (int i = 0; i < target.columnOf.size(); ++i) {
            if (target.columnOf[i].isEmpty() || values.value(i).isNull())
                continue;
            columns.append(quoted(target.columnOf[i]));
            marks.append(QStringLiteral("?"));
        }
        if (columns.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(target.table));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(
                quoted(target.table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }

    void updateRow(const Target &target, const PacketRow &row)
    {
        QStringList sets;
        QStringList originals;
        QVariantList setBinds;
        QVariantList originalBinds;
        for (int i = 0; i < target.columnOf.size(); ++i) {
            if (target.columnOf[i].isEmpty()
                || sameValue(row.values.value(i), row.original.value(i)))
                continue;
            sets.append(quoted(target.columnOf[i]) + QStringLiteral(" = ?"));
            setBinds.append(row.values[i]);
            originals.append(quoted(target.columnOf[i]) + QStringLiteral(" IS ?"));
            originalBinds.append(row.original.value(i));
        }
        if (sets.isEmpty())
            return;
        QVariantList binds = setBinds;
        const QString where = keyCondition(target, row.original, binds);
        binds.append(originalBinds);
        if (m_engine.nativeExecute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4")
                                       .arg(quoted(target.table), sets.join(QStringLiteral(", ")),
                                           where, originals.join(QStringLiteral(" AND "))),
                binds)
            == 0)
            refuse(QString::fromLatin1(kRowNotFound));
    }

    // An inserted detail row that leaves a link column empty belongs to its master row.
    void fillLinks(const Target &target, QVariantList &values, const PacketRow &master,
        const Target &masterTarget)
    {
        const NestedDetail *detail = m_currentDetail;
        if (!detail)
            return;
        for (int link = 0; link < detail->detailColumns.size(); ++link) {
            const int detailField = fieldOfColumn(target, detail->detailColumns[link]);
            const int masterField = fieldOfColumn(masterTarget, detail->masterColumns.value(link));
            if (detailField < 0 || masterField < 0 || !values.value(detailField).isNull())
                continue;
            values[detailField] = master.values.value(masterField);
        }
    }

    static int fieldOfColumn(const Target &target, const QString &column)
    {
        for (int i = 0; i < target.columnOf.size(); ++i)
            if (target.columnOf[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    void applyDetails(const Target &target, const DataPacket &packet, const PacketRow &row)
    {
        for (int i = 0; i < packet.fields.size(); ++i) {
            if (packet.fields[i].type != FieldType::DataSet)
                continue;
            const QVariant value = row.values.value(i);
            if (value.metaType() != QMetaType::fromType<DataPacket>())
                continue;
            const DataPacket details = value.value<DataPacket>();
            if (!details.hasChanges())
                continue;
            const NestedDetail *detail = target.detailOf.value(i);
            if (!detail)
                refuse(QStringLiteral("No detail table for the nested field %1")
                           .arg(packet.fields[i].name));
            const Target detailTarget
                = resolveTarget(m_engine, detail->table, {}, details.fields, nullptr);
            const NestedDetail *outer = m_currentDetail;
            m_currentDetail = detail;
            for (const PacketRow &detailRow : details.rows)
                if (detailRow.state != RowState::Unchanged)
                    applyRow(detailTarget, details, detailRow, &row, &target);
            m_currentDetail = outer;
        }
    }

    SqlEngine &m_engine;
    const NestedDetail *m_currentDetail = nullptr;
};

bool hasNestedChanges(const DataPacket &packet, const PacketRow &row)
{
    for (int i = 0; i < packet.fields.size(); ++i)
        if (packet.fields[i].type == FieldType::DataSet
            && row.values.value(i).metaType() == QMetaType::fromType<DataPacket>()
            && row.values.value(i).value<DataPacket>().hasChanges())
            return true;
    return false;
}

} // namespace

ApplyResult applyChanges(SqlEngine &engine, const ProviderRegistry &providers,
    const QVector<ApplyRequest> &requests, int maxErrors, const ApplySteps &steps)
{
    ApplyResult result;
    Resolver resolver(engine);
    engine.begin();
    try {
        if (steps.before)
            steps.before();
        for (int r = 0; r < requests.size(); ++r) {
            const ApplyRequest &request = requests[r];
            const DataPacket &delta = request.delta;
            std::optional<Target> target;
            QString targetError;
            try {
                const Provider &provider = providers.require(request.provider);
                const QString table = !provider.updateTable.isEmpty()
                    ? provider.updateTable
                    : engine.baseTableOf(provider.commandText(request.commandText));
                target = resolveTarget(engine, table, provider.keyColumns, delta.fields, &provider);
            } catch (const std::exception &error) {
                targetError = QString::fromUtf8(error.what());
            }
            for (int i = 0; i < delta.rows.size(); ++i) {
                const PacketRow &row = delta.rows[i];
                if (row.state == RowState::Unchanged && !hasNestedChanges(delta, row))
                    continue;
                QString message = targetError;
                if (target) {
                    // A savepoint per row, so that a failed row leaves no half of itself (or
                    // of its detail rows) behind.
                    engine.nativeExecute(QStringLiteral("SAVEPOINT apply_row"));
                    try {
                        resolver.applyRow(*target, delta, row, nullptr, nullptr);
                        engine.nativeExecute(QStringLiteral("RELEASE apply_row"));
                        continue;
                    } catch (const std::exception &error) {
                        message = QString::fromUtf8(error.what());
                        engine.nativeExecute(QStringLiteral("ROLLBACK TO apply_row"));
                        engine.nativeExecute(QStringLiteral("RELEASE apply_row"));
                    }
                }
                ++result.errorCount;
                result.errors.append(RowError { r, i, message });
                if (maxErrors >= 0 && result.errorCount > maxErrors) {
                    engine.rollback();
                    return result;
                }
            }
        }
        if (steps.after)
            steps.after();
        engine.commit();
    } catch (...) {
        engine.rollback();
        throw;
    }
    return result;
}
