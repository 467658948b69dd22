#include "server/core/requesthandler.h"

#include "platform/remote/packetcodec.h"
#include "platform/remote/packetstream.h"
#include "platform/remote/requestreader.h"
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
// detail rows whose link columns equal the master row's. Rows come in batches: the fields are
// added with the first.
void nestDetails(SqlEngine &engine, const Provider &provider, DataPacket &packet, bool addFields)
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
        if (addFields)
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

QString sqlTooLong()
{
    return QStringLiteral("The SQL text is longer than the %1 characters the server accepts")
        .arg(wire::kMaxSqlLength);
}

// A message this large might not deflate into one frame: it is answered with an error instead.
constexpr qsizetype kMaxReplyBytes = wire::kMaxFrameBytes - 64 * 1024;

ServerError replyTooLarge(qsizetype bytes)
{
    return ServerError(QStringLiteral("The reply of %1 bytes is too large for one frame of at most "
                                      "%2 bytes")
                           .arg(bytes)
                           .arg(wire::kMaxFrameBytes)
                           .toStdString());
}

// The SQL text of a request, refused when it is longer than the server translates.
const QString &checkedSql(const QString &sql)
{
    if (sql.size() > wire::kMaxSqlLength)
        throw ServerError(sqlTooLong().toStdString());
    return sql;
}

} // namespace

RequestHandler::RequestHandler(SqlEngine &engine, const ProviderRegistry &providers,
    const MethodRegistry &methods, QString peer)
    : m_engine(engine)
    , m_providers(providers)
    , m_methods(methods)
    , m_peer(std::move(peer))
{ }

QByteArray RequestHandler::refuse(qint64 id, const std::exception &error, QString *refusal)
{
    // The database keeps no half-done work of a refused request.
    m_engine.rollback();
    QCborMap reply;
    reply.insert(wire::key::error, QString::fromUtf8(error.what()));
    reply.insert(wire::key::id, id);
    if (refusal)
        *refusal = QString::fromUtf8(error.what());
    return reply.toCborValue().toCbor();
}

void RequestHandler::handle(
    const wire::RequestMessage &message, QString *refusal, const MessageSink &send)
{
    const QCborMap &request = message.entries();
    const qint64 id = wire::integerOf(request, wire::key::id);
    const QString op = wire::textOf(request, wire::key::op);
    QCborMap reply;
    try {
        // Texts too long to be read were left out of the message.
        if (!message.textsLeftOut().isEmpty()) {
            const QString &key = message.textsLeftOut().first();
            throw ServerError(key == wire::key::sql
                    ? sqlTooLong().toStdString()
                    : QStringLiteral("The %1 of the request is longer than the server accepts")
                          .arg(key)
                          .toStdString());
        }
        if (op == wire::op::open) {
            open(id, request, refusal, send);
            return;
        }
        if (op == wire::op::execute)
            reply = execute(request);
        else if (op == wire::op::apply)
            reply = apply(message);
        else if (op == wire::op::call)
            reply = call(request);
        else
            throw wire::FrameError(QStringLiteral("unknown operation \"%1\"").arg(op));
    } catch (const wire::ValueRangeError &error) {
        send(refuse(id, error, refusal), {});
        return;
    } catch (const wire::FrameError &) {
        throw;
    } catch (const std::exception &error) {
        send(refuse(id, error, refusal), {});
        return;
    }
    reply.insert(wire::key::id, id);
    const QByteArray cbor = reply.toCborValue().toCbor();
    if (cbor.size() > kMaxReplyBytes) {
        send(refuse(id, replyTooLarge(cbor.size()), refusal), {});
        return;
    }
    send(cbor, {});
}

void RequestHandler::sendChecked(
    const MessageSink &send, const QByteArray &cbor, const QByteArray &rows)
{
    // Thrown, so that the open stops and its reply ends with the error.
    const qsizetype size = cbor.size() + rows.size();
    if (size > kMaxReplyBytes)
        throw replyTooLarge(size);
    send(cbor, rows);
}

void RequestHandler::open(
    qint64 id, const QCborMap &request, QString *refusal, const MessageSink &send)
{
    // A failure after some rows went ends the reply with the error in its last message, which
    // the client takes as the answer to the whole open.
    try {
        const QString providerName = wire::textOf(request, wire::key::provider);
        const QString clientSql = checkedSql(wire::textOf(request, wire::key::sql));
        const Params params = wire::decodeParams(request.value(wire::key::params));
        const Provider &provider = m_providers.require(providerName);
        const QString sql = provider.commandText(clientSql);
        bool first = true;
        SqlEngine::Outcome outcome;
        if (provider.details.isEmpty()) {
            // Nothing to add to the rows: they go from the statement to the reply as bytes.
            QVector<FieldDesc> fields;
            outcome = m_engine.runEncoded(
                sql, params,
                [&](const QVector<FieldDesc> &batchFields, const QByteArray &items, qsizetype count,
                    bool last) {
                    if (first) {
                        DataPacket described;
                        described.fields = batchFields;
                        markKeys(m_engine, provider, sql, described);
                        fields = described.fields;
                    }
                    QCborMap entries;
                    entries.insert(wire::key::id, id);
                    if (!last)
                        entries.insert(wire::key::more, true);
                    sendChecked(send,
                        wire::encodeRowItemsHead(entries, first ? &fields : nullptr, count), items);
                    first = false;
                },
                kRowsPerMessage);
        } else {
            outcome = m_engine.run(
                sql, params,
                [&](DataPacket &batch, bool last) {
                    if (first)
                        markKeys(m_engine, provider, sql, batch);
                    nestDetails(m_engine, provider, batch, first);
                    QCborMap entries;
                    entries.insert(wire::key::id, id);
                    if (!last)
                        entries.insert(wire::key::more, true);
                    sendChecked(send,
                        first ? wire::encodeMessageWithPacket(entries, batch)
                              : wire::encodeMessageWithRows(entries, batch));
                    first = false;
                },
                kRowsPerMessage);
        }
        if (!outcome.hasRows)
            throw NotAQuery();
    } catch (const NotAQuery &error) {
        const QString providerName
            = m_providers.require(wire::textOf(request, wire::key::provider)).name;
        const ServerError named(QStringLiteral("%1: %2")
                                    .arg(providerName, QString::fromUtf8(error.what()))
                                    .toStdString());
        send(refuse(id, named, refusal), {});
    } catch (const wire::ValueRangeError &error) {
        send(refuse(id, error, refusal), {});
    } catch (const wire::FrameError &) {
        throw;
    } catch (const std::exception &error) {
        send(refuse(id, error, refusal), {});
    }
}

QCborMap RequestHandler::execute(const QCborMap &request)
{
    const QString providerName = wire::textOf(request, wire::key::provider);
    const QString clientSql = checkedSql(wire::textOf(request, wire::key::sql));
    const Params params = wire::decodeParams(request.value(wire::key::params));
    const Provider &provider = m_providers.require(providerName);
    const SqlEngine::Outcome outcome = m_engine.run(provider.commandText(clientSql), params);
    QCborMap reply;
    reply.insert(wire::key::rowsAffected, outcome.rowsAffected);
    return reply;
}

QCborMap RequestHandler::apply(const wire::RequestMessage &message)
{
    const QVector<wire::ReadApplyRequest> requests = message.readRequests();
    for (const wire::ReadApplyRequest &read : requests)
        checkedSql(read.request.commandText);
    const int maxErrors = int(wire::integerOf(message.entries(), wire::key::maxErrors));
    const ApplyResult result = applyChanges(m_engine, m_providers, requests, maxErrors);
    QCborMap reply;
    reply.insert(wire::key::errorCount, result.errorCount);
    reply.insert(wire::key::errors, wire::encodeRowErrors(result.errors));
    if (!result.stored.isEmpty())
        reply.insert(wire::key::stored, wire::encodeStoredValues(result.stored));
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
