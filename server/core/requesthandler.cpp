#include "server/core/requesthandler.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/packetstream.h"
#include "server/core/changeresolver.h"
#include "server/core/methodregistry.h"
#include "server/core/providerregistry.h"
#include "server/sql/sqlengine.h"

namespace {

// Marks the key columns of the table a query reads, so the client knows what identifies a row.
void markKeys(SqlEngine &engine, const Provider &provider, const QString &sql, DataPacket &packet)
{
    try {
        const QString table
            = provider.updateTable.isEmpty() ? engine.baseTableOf(sql) : provider.updateTable;
        if (table.isEmpty())
            return;
        const QStringList key
            = provider.keyColumns.isEmpty() ? engine.keyColumnsOf(table) : provider.keyColumns;
        for (FieldDesc &field : packet.fields)
            field.key = key.contains(field.name, Qt::CaseInsensitive);
    } catch (const std::exception &) {
        // The key is a help for applying changes later; a query without one still answers.
    }
}

QString quoted(const QString &identifier)
{
    QString out = identifier;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Adds each nested detail of the provider to the master rows: a DataSet field holding the
// detail rows whose link columns equal the master row's.
void nestDetails(SqlEngine &engine, const Provider &provider, DataPacket &packet)
{
    for (const NestedDetail &detail : provider.details) {
        QVector<int> masterFields;
        for (const QString &column : detail.masterColumns)
            masterFields.append(packet.fieldIndex(column));
        if (masterFields.contains(-1))
            continue; // the master query left out a link column: nothing to link by
        QVector<FieldDesc> detailFields = engine.columnsOf(detail.table);
        const QStringList detailKey = engine.keyColumnsOf(detail.table);
        for (FieldDesc &field : detailFields)
            field.key = detailKey.contains(field.name, Qt::CaseInsensitive);
        QStringList terms;
        for (const QString &column : detail.detailColumns)
            terms.append(quoted(column) + QStringLiteral(" = ?"));
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2")
                                .arg(quoted(detail.table), terms.join(QStringLiteral(" AND ")));

        FieldDesc nested;
        nested.name = detail.field;
        nested.type = FieldType::DataSet;
        nested.nested = detailFields;
        packet.fields.append(nested);
        for (PacketRow &row : packet.rows) {
            QVariantList binds;
            for (int field : masterFields)
                binds.append(row.values.value(field));
            DataPacket rows = engine.nativeQuery(sql, binds);
            rows.fields = detailFields;
            row.values.append(QVariant::fromValue(rows));
        }
    }
}

} // namespace

RequestHandler::RequestHandler(SqlEngine &engine, const ProviderRegistry &providers,
    const MethodRegistry &methods, QString peer)
    : m_engine(engine)
    , m_providers(providers)
    , m_methods(methods)
    , m_peer(std::move(peer))
{ }

QByteArray RequestHandler::handle(const QCborMap &request, QString *refusal)
{
    const qint64 id = wire::integerOf(request, wire::key::id);
    const QString op = wire::textOf(request, wire::key::op);
    QCborMap reply;
    try {
        if (op == wire::op::open) {
            // Query results are streamed into the reply rather than built as a CBOR tree.
            const DataPacket packet = open(request);
            QCborMap entries;
            entries.insert(wire::key::id, id);
            return wire::encodeMessageWithPacket(entries, packet);
        }
        if (op == wire::op::execute)
            reply = execute(request);
        else if (op == wire::op::apply)
            reply = apply(request);
        else if (op == wire::op::call)
            reply = call(request);
        else
            throw wire::FrameError(QStringLiteral("unknown operation \"%1\"").arg(op));
    } catch (const wire::FrameError &) {
        throw;
    } catch (const std::exception &error) {
        // The database keeps no half-done work of a refused request.
        m_engine.rollback();
        reply = QCborMap();
        reply.insert(wire::key::error, QString::fromUtf8(error.what()));
        if (refusal)
            *refusal = QString::fromUtf8(error.what());
    }
    reply.insert(wire::key::id, id);
    return reply.toCborValue().toCbor();
}

DataPacket RequestHandler::open(const QCborMap &request)
{
    const QString providerName = wire::textOf(request, wire::key::provider);
    const QString clientSql = wire::textOf(request, wire::key::sql);
    const Params params = wire::decodeParams(request.value(wire::key::params));
    const Provider &provider = m_providers.require(providerName);
    const QString sql = provider.commandText(clientSql);
    SqlEngine::Outcome outcome = m_engine.run(sql, params);
    if (!outcome.hasRows)
        throw ServerError(QStringLiteral("%1: CommandText does not return a result set")
                              .arg(provider.name)
                              .toStdString());
    markKeys(m_engine, provider, sql, outcome.rows);
    nestDetails(m_engine, provider, outcome.rows);
    return std::move(outcome.rows);
}

QCborMap RequestHandler::execute(const QCborMap &request)
{
    const QString providerName = wire::textOf(request, wire::key::provider);
    const QString clientSql = wire::textOf(request, wire::key::sql);
    const Params params = wire::decodeParams(request.value(wire::key::params));
    const Provider &provider = m_providers.require(providerName);
    const SqlEngine::Outcome outcome = m_engine.run(provider.commandText(clientSql), params);
    QCborMap reply;
    reply.insert(wire::key::rowsAffected, outcome.rowsAffected);
    return reply;
}

QCborMap RequestHandler::apply(const QCborMap &request)
{
    QVector<ApplyRequest> requests;
    const QCborValue list = request.value(wire::key::requests);
    if (!list.isArray())
        throw wire::FrameError(QStringLiteral("malformed message: \"requests\" is not an array"));
    for (const QCborValue &item : list.toArray())
        requests.append(wire::decodeApplyRequest(item));
    const int maxErrors = int(wire::integerOf(request, wire::key::maxErrors));
    const ApplyResult result = applyChanges(m_engine, m_providers, requests, maxErrors);
    QCborMap reply;
    reply.insert(wire::key::errorCount, result.errorCount);
    reply.insert(wire::key::errors, wire::encodeRowErrors(result.errors));
    return reply;
}

QCborMap RequestHandler::call(const QCborMap &request)
{
    const QString name = wire::textOf(request, wire::key::method);
    QVariantList arguments = wire::decodeValues(request.value(wire::key::args));
    const ServerMethod *method = m_methods.find(name);
    if (!method)
        throw ServerError(QStringLiteral("Method %1 not found").arg(name).toStdString());
    MethodContext context { m_engine, m_peer };
    const QVariant result = (*method)(context, arguments);
    QCborMap reply;
    reply.insert(wire::key::result, wire::encodeValue(result));
    reply.insert(wire::key::args, wire::encodeValues(arguments));
    return reply;
}
