#include "server/sql/sqlengine.h"

#include "platform/remote/packetstream.h"
#include "platform/remote/textshare.h"
#include "server/sql/schematypes.h"
#include "server/sql/sqldialect.h"
#include "server/sql/sqlfunctions.h"
#include "server/sql/sqlvalues.h"
#include "server/sql/textcollation.h"
#include "server/sql/walsyncer.h"
#include "server/sql/writergate.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <QScopedValueRollback>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

void ProcedureRegistry::add(const QString &name, Procedure procedure)
{
    m_procedures.insert(name.toLower(), std::move(procedure));
}

const Procedure *ProcedureRegistry::find(const QString &name) const
{
    auto it = m_procedures.constFind(name.toLower());
    return it == m_procedures.constEnd() ? nullptr : &it.value();
}

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw ServerError(message.toStdString());
}

// A prepared statement: owned, or borrowed from the cache and made ready for its next use.
struct Statement
{
    sqlite3_stmt *handle = nullptr;
    bool cached = false;
    Statement() = default;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement()
    {
        if (!cached) {
            sqlite3_finalize(handle);
            return;
        }
        sqlite3_reset(handle);
        sqlite3_clear_bindings(handle);
    }
};

// The server's own statements repeat (the claim generator, the apply resolver): they are
// prepared once per connection, up to this many.
constexpr int kCachedStatements = 200;

constexpr std::chrono::milliseconds kBusyTimeout { 10000 };

// Pages in the log past which a commit copies the log into the database: SQLite's own default.
constexpr int kCheckpointPages = 1000;

// The undo records of a savepoint, and of each statement inside one that a trigger may abort,
// go to a journal that SQLite moves to a file past 64 KiB: an apply's run of inserted rows then
// cost a write to the file for every page each row touched. They stay in memory up to this.
constexpr int kStatementJournalBytes = 8 * 1024 * 1024;

// Settings of the whole process, taken only before SQLite starts: by the first engine, once.
// SQLite counts every allocation it makes for statistics that the server never reads, under a
// lock of the whole process that each of its threads takes: an apply of thousands of rows
// allocates a few times for each.
void configureSqlite()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalBytes);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

} // namespace

struct SqlEngine::Private
{
    sqlite3 *db = nullptr;
    const ProcedureRegistry &procedures;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // What getdate() answers during the current statement: read from the clock at its first
    // use, so that the statements that never ask (every row of an apply) cost no reading of
    // the local time, which looks at the zone file each time.
    std::optional<QDateTime> now;
    bool clientMode = false;
    // While a batched result is read, the server's own statements between its batches keep the
    // time of that result's statement.
    bool batching = false;
    QString denied;
    // An open: client statements must not write.
    bool queriesOnly = false;
    // Interruption of long statements (setInterruption).
    int timeLimitMs = 0;
    std::function<QString()> cancelled;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    QString interruption; // why the running statement was stopped
    SchemaTypes types;
    int typesVersion = -1;
    // The columns of each table asked for while the schema stays at shapesVersion: every open
    // and apply asks for its table's key and columns, which the table's pragma would otherwise
    // prepare and read each time.
    struct TableShape
    {
        QVector<FieldDesc> columns;
        QStringList key;
        QVector<ColumnDefault> defaults;
    };
    QHash<QString, TableShape> shapes;
    int shapesVersion = -1;

    QHash<QString, sqlite3_stmt *> cache;

    // Held from begin() to the end of the transaction (writergate.h).
    WriterGate *gate = nullptr;
    std::unique_lock<WriterGate> writing;
    // Set when the log is synced by walSyncer() rather than by each commit.
    WalSyncer *syncer = nullptr;
    // A commit of this connection is in the log, not yet known to be on disk.
    bool unsynced = false;
    // Checkpoints wait for checkpointIfDue() (checkpointAfterReplies()).
    bool checkpointsLater = false;
    bool checkpointDue = false;

    explicit Private(const ProcedureRegistry &registry)
        : procedures(registry)
    { }

    void clearCache()
    {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        cache.clear();
    }

    void prepareNative(Statement &statement, const QString &sql)
    {
        if (sqlite3_stmt *s = cache.value(sql)) {
            statement.handle = s;
            statement.cached = true;
            return;
        }
        prepare(statement, sql, false);
        if (cache.size() >= kCachedStatements)
            clearCache();
        cache.insert(sql, statement.handle);
        statement.cached = true;
    }

    // The deadline of the request that begins now.
    void armDeadline()
    {
        deadline = timeLimitMs > 0
            ? std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs)
            : std::chrono::steady_clock::time_point::max();
    }

    static int progress(void *self)
    {
        auto *d = static_cast<Private *>(self);
        if (std::chrono::steady_clock::now() > d->deadline) {
            d->interruption = QStringLiteral("The statement ran longer than %1 seconds and was "
                                             "stopped")
                                  .arg(d->timeLimitMs / 1000.0);
            return 1;
        }
        if (d->cancelled) {
            d->interruption = d->cancelled();
            if (!d->interruption.isEmpty())
                return 1;
        }
        return 0;
    }

    // Called by SQLite after each commit of this connection to the log, the write lock
    // released. Taking this hook turns off SQLite's own, which copies the log into the
    // database once it passes a size: that is done here instead.
    static int committed(void *self, sqlite3 *db, const char *database, int pages)
    {
        auto *d = static_cast<Private *>(self);
        d->unsynced = true;
        if (pages >= kCheckpointPages) {
            if (d->checkpointsLater) {
                if (!d->checkpointDue && d->gate->claimLogCopy())
                    d->checkpointDue = true;
            } else
                sqlite3_wal_checkpoint_v2(
                    db, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        return SQLITE_OK;
    }

    // A native statement, its commit left unsynced.
    template <typename Values> qint64 execute(const QString &sql, const Values &binds)
    {
        if (!batching) {
            now.reset();
            armDeadline();
        }
        Statement statement;
        prepareNative(statement, sql);
        bindPositional(statement, binds);
        return step(statement).rowsAffected;
    }
    qint64 execute(const QString &sql) { return execute(sql, QVariantList()); }

    // Outside a transaction, waits until this connection's commits are on disk.
    void settle()
    {
        if (!unsynced || sqlite3_get_autocommit(db) == 0)
            return;
        unsynced = false;
        syncer->waitUntilDurable();
    }

    [[noreturn]] void failWithDatabaseError()
    {
        if ((sqlite3_errcode(db) & 0xff) == SQLITE_INTERRUPT && !interruption.isEmpty()) {
            const QString reason = interruption;
            interruption.clear();
            fail(reason);
        }
        if (!denied.isEmpty()) {
            const QString reason = denied;
            denied.clear();
            fail(reason);
        }
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    }

    static int authorize(
        void *self, int action, const char *first, const char *, const char *, const char *)
    {
        auto *d = static_cast<Private *>(self);
        if (!d->clientMode)
            return SQLITE_OK;
        const char *what = nullptr;
        switch (action) {
        case SQLITE_READ:
            // The pragmas are readable as tables too (pragma_table_info(...)).
            if (first && qstrnicmp(first, "pragma_", 7) == 0) {
                what = "PRAGMA is";
                break;
            }
            return SQLITE_OK;
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            what = "ATTACH and DETACH are";
            break;
        case SQLITE_PRAGMA:
            what = "PRAGMA is";
            break;
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_TEMP_INDEX:
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_CREATE_TEMP_VIEW:
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_VTABLE:
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_INDEX:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_TEMP_TRIGGER:
        case SQLITE_DROP_TEMP_VIEW:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_VIEW:
        case SQLITE_DROP_VTABLE:
        case SQLITE_ALTER_TABLE:
        case SQLITE_REINDEX:
        case SQLITE_ANALYZE:
            what = "Schema changes are";
            break;
        default:
            return SQLITE_OK;
        }
        d->denied = QString::fromLatin1(what) + QStringLiteral(" not allowed from a client");
        return SQLITE_DENY;
    }

    void prepare(Statement &statement, const QString &sql, bool client)
    {
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        clientMode = client;
        denied.clear();
        const int rc
            = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement.handle, &tail);
        clientMode = false;
        if (rc != SQLITE_OK)
            failWithDatabaseError();
        if (!statement.handle)
            fail(QStringLiteral("Empty statement"));
        if (client && queriesOnly && !sqlite3_stmt_readonly(statement.handle)) {
            sqlite3_finalize(statement.handle);
            statement.handle = nullptr;
            throw NotAQuery();
        }
        for (; tail && *tail; ++tail)
            if (*tail != ' ' && *tail != ';' && *tail != '\n' && *tail != '\r' && *tail != '\t')
                fail(QStringLiteral("Only one statement can run at a time"));
    }

    void bindNamed(Statement &statement, const Params &params)
    {
        const int count = sqlite3_bind_parameter_count(statement.handle);
        for (int i = 1; i <= count; ++i) {
            const char *raw = sqlite3_bind_parameter_name(statement.handle, i);
            const QString name = raw ? QString::fromUtf8(raw).mid(1) : QString();
            const auto found = std::find_if(params.begin(), params.end(), [&](const Param &p) {
                const QString given = p.name.startsWith(u':') ? p.name.mid(1) : p.name;
                return given.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (name.isEmpty() || found == params.end())
                fail(QStringLiteral("No value given for parameter :%1").arg(name));
            if (bindValue(statement.handle, i, found->value) != SQLITE_OK)
                failWithDatabaseError();
        }
    }

    static int bindOne(sqlite3_stmt *statement, int index, const QVariant &value)
    {
        return bindValue(statement, index, value);
    }
    static int bindOne(sqlite3_stmt *statement, int index, const wire::RawCell *cell)
    {
        return bindCell(statement, index, *cell);
    }

    template <typename Values> void bindPositional(Statement &statement, const Values &binds)
    {
        const int count = sqlite3_bind_parameter_count(statement.handle);
        if (count != qsizetype(binds.size()))
            fail(QStringLiteral("The statement has %1 parameters, %2 values were given")
                     .arg(count)
                     .arg(binds.size()));
        for (int i = 0; i < count; ++i)
            if (bindOne(statement.handle, i + 1, binds[i]) != SQLITE_OK)
                failWithDatabaseError();
    }

    // Steps a prepared statement to its end; the rows when it has result columns. With batches,
    // the rows go to it in batches of batchRows as they are stepped, the last call marked, and
    // the outcome keeps only the fields.
    Outcome step(Statement &statement, const QHash<int, FieldDesc> &casts = {},
        const RowBatches *batches = nullptr, qsizetype batchRows = 0)
    {
        Outcome outcome;
        sqlite3_stmt *s = statement.handle;
        const int columns = sqlite3_column_count(s);
        outcome.hasRows = columns > 0;
        QVector<std::optional<FieldDesc>> declared(columns);
        for (int c = 0; c < columns; ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
            if (const auto cast = casts.constFind(c); cast != casts.constEnd()) {
                declared[c] = *cast;
                declared[c]->name = name;
            } else {
                declared[c]
                    = fieldForDeclaredType(name, QString::fromUtf8(sqlite3_column_decltype(s, c)));
            }
        }
        // Looked up once per statement, not once per cell.
        std::vector<const FieldDesc *> fieldOf(size_t(columns), nullptr);
        for (int c = 0; c < columns; ++c)
            if (declared[c])
                fieldOf[size_t(c)] = &*declared[c];
        // A computed column takes the type of its first value that is not null; until every
        // such column has one, the fields are not known and no batch can go.
        QVector<FieldDesc> computed(columns);
        std::vector<int> untyped;
        for (int c = 0; c < columns; ++c)
            if (!declared[c]) {
                computed[c].name = QString::fromUtf8(sqlite3_column_name(s, c));
                untyped.push_back(c);
            }
        auto typeFrom = [&](const PacketRow &row) {
            std::erase_if(untyped, [&](int c) {
                const QVariant &v = row.values[c];
                if (v.isNull())
                    return false;
                computed[c].type = v.typeId() == QMetaType::LongLong ? FieldType::Integer
                    : v.typeId() == QMetaType::Double                ? FieldType::Float
                    : v.typeId() == QMetaType::QByteArray            ? FieldType::Blob
                                                                     : FieldType::String;
                return true;
            });
        };
        bool fieldsKnown = false;
        auto settleFields = [&] {
            if (fieldsKnown)
                return;
            fieldsKnown = true;
            for (int c = 0; c < columns; ++c)
                outcome.rows.fields.append(declared[c] ? *declared[c] : computed[c]);
        };
        // Repeated texts of a column become one shared string: fewer allocations here, and
        // less memory for a large result held until its reply is written.
        std::vector<TextShare> texts(static_cast<size_t>(columns));
        for (;;) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                failWithDatabaseError();
            PacketRow row;
            row.values.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.values.append(columnValue(s, c, fieldOf[size_t(c)], &texts[size_t(c)]));
            if (!untyped.empty())
                typeFrom(row);
            outcome.rows.rows.append(std::move(row));
            if (batches && untyped.empty() && outcome.rows.rows.size() >= batchRows) {
                settleFields();
                (*batches)(outcome.rows, false);
                outcome.rows.rows.clear();
            }
        }
        settleFields();
        if (batches && outcome.hasRows) {
            (*batches)(outcome.rows, true);
            outcome.rows.rows.clear();
        }
        if (!outcome.hasRows)
            outcome.rowsAffected = sqlite3_changes64(db);
        return outcome;
    }

    // Steps a prepared statement with result columns, writing its rows as the wire's row items
    // in batches of batchRows: for texts and integers no value is built at all, the bytes go
    // from the statement to the reply.
    Outcome stepEncoded(Statement &statement, const QHash<int, FieldDesc> &casts,
        const EncodedBatches &batches, qsizetype batchRows)
    {
        Outcome outcome;
        sqlite3_stmt *s = statement.handle;
        const int columns = sqlite3_column_count(s);
        outcome.hasRows = columns > 0;
        if (!outcome.hasRows) {
            for (int rc = sqlite3_step(s); rc != SQLITE_DONE; rc = sqlite3_step(s))
                if (rc != SQLITE_ROW)
                    failWithDatabaseError();
            outcome.rowsAffected = sqlite3_changes64(db);
            return outcome;
        }
        QVector<FieldDesc> fields(columns);
        std::vector<const FieldDesc *> fieldOf(size_t(columns), nullptr);
        std::vector<int> untyped;
        for (int c = 0; c < columns; ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
            std::optional<FieldDesc> declared;
            if (const auto cast = casts.constFind(c); cast != casts.constEnd())
                declared = *cast;
            else
                declared
                    = fieldForDeclaredType(name, QString::fromUtf8(sqlite3_column_decltype(s, c)));
            if (declared) {
                fields[c] = *declared;
                fieldOf[size_t(c)] = &fields[c];
            } else {
                untyped.push_back(c);
            }
            fields[c].name = name;
        }
        auto typeFrom = [&] {
            // A computed column takes the type of its first value that is not null.
            std::erase_if(untyped, [&](int c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL:
                    return false;
                case SQLITE_INTEGER:
                    fields[c].type = FieldType::Integer;
                    return true;
                case SQLITE_FLOAT:
                    fields[c].type = FieldType::Float;
                    return true;
                case SQLITE_BLOB:
                    fields[c].type = FieldType::Blob;
                    return true;
                default:
                    fields[c].type = FieldType::String;
                    return true;
                }
            });
        };

        // One buffer for every batch, written by one writer per batch: its memory is reused
        // and no row pays for resizing it.
        QByteArray items;
        bool done = false;
        while (!done) {
            qsizetype count = 0;
            {
                wire::RowWriter writer(items);
                for (;;) {
                    const int rc = sqlite3_step(s);
                    if (rc == SQLITE_DONE) {
                        done = true;
                        break;
                    }
                    if (rc != SQLITE_ROW)
                        failWithDatabaseError();
                    if (!untyped.empty())
                        typeFrom();
                    writer.beginRow(columns);
                    for (int c = 0; c < columns; ++c)
                        encodeColumn(writer, s, c, fieldOf[size_t(c)]);
                    ++count;
                    if (untyped.empty() && (count >= batchRows || writer.size() >= kBatchBytes))
                        break;
                }
            }
            batches(fields, items, count, done);
            items.resize(0);
        }
        outcome.rows.fields = fields;
        return outcome;
    }

    // The bytes appendValue() would write for columnValue(), written without building it where
    // the value is a text, an integer or a decimal. The column's value is read through one call
    // of the statement's interface, its type, text and length from the value itself.
    static void encodeColumn(
        wire::RowWriter &writer, sqlite3_stmt *s, int c, const FieldDesc *field)
    {
        sqlite3_value *value = sqlite3_column_value(s, c);
        const int storage = sqlite3_value_type(value);
        if (storage == SQLITE_NULL) {
            writer.null();
            return;
        }
        auto text = [&] {
            const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(value));
            const int length = sqlite3_value_bytes(value);
            if (!writer.validText(t, length))
                writer.value(QString::fromUtf8(t, length));
        };
        if (!field) {
            switch (storage) {
            case SQLITE_INTEGER:
                writer.integer(sqlite3_value_int64(value));
                return;
            case SQLITE_FLOAT:
                writer.real(sqlite3_value_double(value));
                return;
            case SQLITE_BLOB: {
                const void *b = sqlite3_value_blob(value);
                writer.bytes(static_cast<const char *>(b), sqlite3_value_bytes(value));
                return;
            }
            default:
                text();
                return;
            }
        }
        switch (field->type) {
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::DataSet:
            text();
            return;
        case FieldType::Integer:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                writer.integer(sqlite3_value_int64(value));
            else
                text();
            return;
        case FieldType::Decimal:
            if (const auto d = storedDecimal(value, field->scale)) {
                writer.decimal(*d);
                return;
            }
            writer.value(columnValue(s, c, field, nullptr));
            return;
        default:
            writer.value(columnValue(s, c, field, nullptr));
            return;
        }
    }

    Outcome runClientStatement(const QString &sql, const Params &params,
        const QHash<int, FieldDesc> &casts = {}, const RowBatches *batches = nullptr,
        qsizetype batchRows = 0)
    {
        Statement statement;
        prepare(statement, sql, true);
        bindNamed(statement, params);
        return step(statement, casts, batches, batchRows);
    }

    // Changes with every change of the schema, by any connection.
    int schemaVersion()
    {
        Statement s;
        prepareNative(s, QStringLiteral("pragma schema_version"));
        return sqlite3_step(s.handle) == SQLITE_ROW ? sqlite3_column_int(s.handle, 0) : 0;
    }

    const TableShape &tableShape(SqlEngine &engine, const QString &table)
    {
        const int version = schemaVersion();
        if (version != shapesVersion) {
            shapes.clear();
            shapesVersion = version;
        }
        if (const auto known = shapes.constFind(table); known != shapes.constEnd())
            return *known;
        const DataPacket rows = engine.nativeQuery(
            QStringLiteral(
                "select name, type, pk, \"notnull\", dflt_value from pragma_table_info(?) "
                "order by cid"),
            { table });
        TableShape shape;
        QVector<std::pair<qint64, QString>> keys; // by their place in the key
        for (const PacketRow &row : rows.rows) {
            const QString name = row.values.value(0).toString();
            FieldDesc field = fieldForDeclaredType(name, row.values.value(1).toString())
                                  .value_or(FieldDesc { name });
            const qint64 keyPlace = row.values.value(2).toLongLong();
            field.key = keyPlace > 0;
            field.required = row.values.value(3).toLongLong() != 0 && row.values.value(4).isNull();
            shape.columns.append(field);
            shape.defaults.append(columnDefault(field, row.values.value(4).toString()));
            if (field.key)
                keys.append({ keyPlace, name });
        }
        std::sort(keys.begin(), keys.end());
        for (const auto &key : std::as_const(keys))
            shape.key.append(key.second);
        // The one column of an "integer primary key" is the row's number.
        if (keys.size() == 1)
            for (int i = 0; i < rows.rows.size(); ++i)
                if (shape.columns[i].name == keys[0].second
                    && rows.rows[i].values.value(1).toString().compare(
                           QLatin1String("integer"), Qt::CaseInsensitive)
                        == 0)
                    shape.defaults[i] = { ColumnDefault::Kind::PerRow, {} };
        return *shapes.insert(table, std::move(shape));
    }

    // A literal default is evaluated once, as the column reads it; any other expression is
    // left to each row.
    ColumnDefault columnDefault(const FieldDesc &field, const QString &expression)
    {
        static const QRegularExpression literal(
            QStringLiteral("^(?:'(?:[^']|'')*'|[-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][-+]?\\d+)?"
                           "|[xX]'[0-9A-Fa-f]*'|null|true|false)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QString trimmed = expression.trimmed();
        if (trimmed.isEmpty())
            return {};
        if (!literal.match(trimmed).hasMatch())
            return { ColumnDefault::Kind::PerRow, {} };
        Statement s;
        prepare(s, QStringLiteral("select ") + trimmed, false);
        if (sqlite3_step(s.handle) != SQLITE_ROW)
            return {};
        QVariant value = columnValue(s.handle, 0, &field);
        if (value.isNull())
            return {};
        return { ColumnDefault::Kind::Constant, std::move(value) };
    }

    // The client text last translated as one statement and its base table, which the server
    // asks for next to mark the key of the result: the text is not split a second time.
    QString translatedSql;
    QString translatedBaseTable;

    Translation translate(const QString &clientSql)
    {
        Translation translation = translateClientSql(clientSql, schemaTypes());
        if (translation.kind == Translation::Kind::Statement) {
            translatedSql = clientSql;
            translatedBaseTable = translation.baseTable;
        }
        return translation;
    }

    const SchemaTypes &schemaTypes()
    {
        const int version = schemaVersion();
        if (version == typesVersion)
            return types;
        types = SchemaTypes();
        Statement s;
        prepare(s,
            QStringLiteral("select m.name, p.name, p.type from sqlite_master m "
                           "join pragma_table_info(m.name) p "
                           "where m.type in ('table', 'view')"),
            false);
        while (sqlite3_step(s.handle) == SQLITE_ROW) {
            auto text = [&](int c) {
                return QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(s.handle, c)));
            };
            types.addColumn(text(0), text(1), text(2));
        }
        typesVersion = version;
        return types;
    }
};

SqlEngine::SqlEngine(const QString &databaseFile, const ProcedureRegistry &procedures)
    : d(std::make_unique<Private>(procedures))
{
    configureSqlite();
    const QByteArray file = databaseFile.toUtf8();
    // An engine is used by one thread at a time: the connection needs no mutex of its own,
    // which every column read of every row would otherwise take and release.
    if (sqlite3_open_v2(file.constData(), &d->db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const QString message
            = d->db ? QString::fromUtf8(sqlite3_errmsg(d->db)) : QStringLiteral("out of memory");
        sqlite3_close(d->db);
        fail(QStringLiteral("Cannot open the database %1: %2").arg(databaseFile, message));
    }
    sqlite3_extended_result_codes(d->db, 1);
    // Several clients write at once, each on its own connection: wait for a lock rather than
    // failing at once.
    sqlite3_busy_timeout(d->db, int(kBusyTimeout.count()));
    d->gate = &writerGate(databaseFile);
    registerTextCollation(d->db);
    registerSqlFunctions(d->db, [p = d.get()]() -> const QDateTime & {
        if (!p->now)
            p->now = p->clock();
        return *p->now;
    });
    sqlite3_set_authorizer(d->db, &Private::authorize, d.get());
    try {
        const DataPacket mode = nativeQuery(QStringLiteral("pragma journal_mode = wal"));
        if (!mode.rows.isEmpty() && mode.rows[0].values.value(0).toString() == u"wal")
            syncCommitsTogether();
    } catch (...) {
        sqlite3_close(d->db);
        throw;
    }
}

void SqlEngine::syncCommitsTogether()
{
    const char *log = sqlite3_filename_wal(sqlite3_db_filename(d->db, "main"));
    if (!log || !*log)
        return;
    nativeExecute(QStringLiteral("pragma synchronous = normal"));
    d->syncer = &walSyncer(QString::fromUtf8(log));
    sqlite3_wal_hook(d->db, &Private::committed, d.get());
}

SqlEngine::~SqlEngine()
{
    // A copy this engine claimed and did not make falls to the next commit past the size.
    if (d->checkpointDue)
        d->gate->endLogCopy();
    d->clearCache();
    sqlite3_close(d->db);
}

void SqlEngine::setClock(std::function<QDateTime()> clock)
{
    d->clock = std::move(clock);
}

void SqlEngine::setInterruption(int timeLimitMs, std::function<QString()> cancelled)
{
    d->timeLimitMs = timeLimitMs;
    d->cancelled = std::move(cancelled);
    // Often enough to stop within milliseconds, rarely enough to cost nothing measurable.
    sqlite3_progress_handler(d->db, 20000, &Private::progress, d.get());
}

SqlEngine::Outcome SqlEngine::run(const QString &clientSql, const Params &params)
{
    Outcome outcome = runWith(clientSql, params, nullptr, 0);
    d->settle();
    return outcome;
}

SqlEngine::Outcome SqlEngine::run(
    const QString &clientSql, const Params &params, const RowBatches &batches, qsizetype batchRows)
{
    bool finished = false;
    const RowBatches watched = [&](DataPacket &batch, bool last) {
        finished = last;
        batches(batch, last);
    };
    const bool outer = std::exchange(d->batching, true);
    const bool outerQueries = std::exchange(d->queriesOnly, true);
    Outcome outcome;
    try {
        outcome = runWith(clientSql, params, &watched, qMax<qsizetype>(1, batchRows));
    } catch (...) {
        d->batching = outer;
        d->queriesOnly = outerQueries;
        throw;
    }
    d->batching = outer;
    d->queriesOnly = outerQueries;
    d->settle();
    // A result that came whole (a stored procedure's) goes the same way, as one last batch.
    if (outcome.hasRows && !finished) {
        batches(outcome.rows, true);
        outcome.rows.rows.clear();
    }
    return outcome;
}

SqlEngine::Outcome SqlEngine::runWith(
    const QString &clientSql, const Params &params, const RowBatches *batches, qsizetype batchRows)
{
    d->now.reset();
    d->armDeadline();
    const Translation translation = d->translate(clientSql);
    if (d->queriesOnly && translation.kind == Translation::Kind::Conditional)
        throw NotAQuery();

    auto callProcedure = [&](const ProcedureCall &call) {
        const Procedure *procedure = d->procedures.find(call.name);
        if (!procedure)
            fail(QStringLiteral("Could not find stored procedure '%1'.").arg(call.name));
        QVariantList arguments;
        for (const ProcedureArgument &a : call.arguments) {
            if (a.kind == ProcedureArgument::Kind::Parameter) {
                const auto found = std::find_if(params.begin(), params.end(), [&](const Param &p) {
                    const QString given = p.name.startsWith(u':') ? p.name.mid(1) : p.name;
                    return given.compare(a.name, Qt::CaseInsensitive) == 0;
                });
                if (found == params.end())
                    fail(QStringLiteral("No value given for parameter :%1").arg(a.name));
                arguments.append(found->value);
            } else {
                arguments.append(a.value);
            }
        }
        if (!d->queriesOnly)
            return (*procedure)(*this, arguments);
        // An open runs the procedure in a transaction of its own: what it wrote is undone when
        // it answers no result set, since the open is then refused and must leave the database
        // as it was. The procedure's own statements may write meanwhile.
        const QScopedValueRollback writable(d->queriesOnly, false);
        const bool own = !inTransaction();
        if (own)
            begin();
        try {
            ProcedureResult result = (*procedure)(*this, arguments);
            if (!result.rows && translation.kind == Translation::Kind::Procedure)
                throw NotAQuery();
            if (own)
                commit();
            return result;
        } catch (...) {
            if (own)
                rollback();
            throw;
        }
    };

    switch (translation.kind) {
    case Translation::Kind::Statement:
        return d->runClientStatement(
            translation.sql, params, translation.typedColumns, batches, batchRows);
    case Translation::Kind::Procedure: {
        const ProcedureResult result = callProcedure(translation.call);
        Outcome outcome;
        outcome.hasRows = result.rows.has_value();
        if (result.rows)
            outcome.rows = *result.rows;
        outcome.rowsAffected = result.rowsAffected;
        return outcome;
    }
    case Translation::Kind::OutputBatch: {
        const ProcedureResult result = callProcedure(translation.call);
        QHash<QString, QVariant> values;
        int output = 0;
        for (const ProcedureArgument &a : translation.call.arguments)
            if (a.kind == ProcedureArgument::Kind::Output)
                values.insert(
                    a.name, output < result.outputs.size() ? result.outputs[output++] : QVariant());
        Outcome outcome;
        outcome.hasRows = true;
        PacketRow row;
        for (const auto &[variable, column] : translation.selection) {
            FieldDesc field;
            field.name = column;
            outcome.rows.fields.append(field);
            const QVariant value = values.value(variable);
            row.values.append(value.isNull() ? QVariant() : QVariant(value.toString()));
        }
        outcome.rows.rows.append(row);
        return outcome;
    }
    case Translation::Kind::Conditional: {
        const bool own = !inTransaction();
        if (own)
            begin();
        try {
            const Outcome test = d->runClientStatement(
                QStringLiteral("select exists (%1)").arg(translation.condition), params);
            const bool exists = !test.rows.rows.isEmpty()
                && test.rows.rows.first().values.value(0).toLongLong() != 0;
            Outcome outcome;
            const QString &chosen
                = exists != translation.negated ? translation.thenSql : translation.elseSql;
            if (!chosen.isEmpty())
                outcome = d->runClientStatement(chosen, params);
            outcome.hasRows = false;
            outcome.rows = DataPacket();
            if (own)
                commit();
            return outcome;
        } catch (...) {
            if (own)
                rollback();
            throw;
        }
    }
    }
    fail(QStringLiteral("Unknown request"));
}

SqlEngine::Outcome SqlEngine::runEncoded(const QString &clientSql, const Params &params,
    const EncodedBatches &batches, qsizetype batchRows)
{
    d->now.reset();
    d->armDeadline();
    const Translation translation = d->translate(clientSql);
    if (translation.kind == Translation::Kind::Conditional)
        throw NotAQuery();
    if (translation.kind != Translation::Kind::Statement) {
        // Procedures and batches answer whole results: written as one batch.
        Outcome outcome;
        {
            const QScopedValueRollback queries(d->queriesOnly, true);
            outcome = run(clientSql, params);
        }
        if (outcome.hasRows) {
            QByteArray items;
            {
                wire::RowWriter writer(items);
                for (const PacketRow &row : std::as_const(outcome.rows.rows)) {
                    writer.beginRow(row.values.size());
                    for (const QVariant &value : row.values)
                        writer.value(value);
                }
            }
            batches(outcome.rows.fields, items, outcome.rows.rows.size(), true);
            outcome.rows.rows.clear();
        }
        return outcome;
    }
    Statement statement;
    const bool outerQueries = std::exchange(d->queriesOnly, true);
    try {
        d->prepare(statement, translation.sql, true);
    } catch (...) {
        d->queriesOnly = outerQueries;
        throw;
    }
    d->queriesOnly = outerQueries;
    d->bindNamed(statement, params);
    const bool outer = std::exchange(d->batching, true);
    try {
        Outcome outcome = d->stepEncoded(
            statement, translation.typedColumns, batches, qMax<qsizetype>(1, batchRows));
        d->batching = outer;
        return outcome;
    } catch (...) {
        d->batching = outer;
        throw;
    }
}

DataPacket SqlEngine::nativeQuery(const QString &sql, const QVariantList &binds)
{
    if (!d->batching) {
        d->now.reset();
        d->armDeadline();
    }
    Statement statement;
    d->prepareNative(statement, sql);
    d->bindPositional(statement, binds);
    DataPacket rows = d->step(statement).rows;
    d->settle();
    return rows;
}

qint64 SqlEngine::nativeExecute(const QString &sql, const QVariantList &binds)
{
    const qint64 rows = d->execute(sql, binds);
    d->settle();
    return rows;
}

qint64 SqlEngine::nativeExecute(const QString &sql, const std::vector<const wire::RawCell *> &binds)
{
    const qint64 rows = d->execute(sql, binds);
    d->settle();
    return rows;
}

void SqlEngine::executeScript(const QString &sql)
{
    d->now.reset();
    char *error = nullptr;
    if (sqlite3_exec(d->db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(d->db));
        sqlite3_free(error);
        fail(message);
    }
    d->settle();
}

void SqlEngine::begin()
{
    // A gate not free within the time-out (say, another engine of this thread holds it) is
    // left to SQLite's lock, which then answers as it would without the gate.
    if (!inTransaction() && !d->writing.owns_lock())
        d->writing = std::unique_lock(*d->gate, kBusyTimeout);
    try {
        d->execute(QStringLiteral("begin immediate"));
    } catch (...) {
        if (!inTransaction() && d->writing.owns_lock())
            d->writing.unlock();
        throw;
    }
}

void SqlEngine::commit()
{
    d->execute(QStringLiteral("commit"));
    // The next writer goes on while this commit waits for the disk.
    if (d->writing.owns_lock())
        d->writing.unlock();
    d->settle();
}

void SqlEngine::rollback()
{
    // A change of the schema undone takes its version back, which another change could reach
    // again with other columns.
    d->shapesVersion = -1;
    if (inTransaction())
        d->execute(QStringLiteral("rollback"));
    if (!inTransaction() && d->writing.owns_lock())
        d->writing.unlock();
}

void SqlEngine::checkpointAfterReplies()
{
    d->checkpointsLater = true;
}

void SqlEngine::checkpointIfDue()
{
    if (!d->checkpointDue || inTransaction())
        return;
    d->checkpointDue = false;
    // In a writer's turn, as a commit's own copy is made: with no commit joining the log
    // meanwhile the copy reaches its end, and the next writer starts the log afresh. Made
    // beside other writers, it fell behind them, and the log grew on while every later commit,
    // each one past the size, copied again.
    const std::unique_lock turn(*d->gate, kBusyTimeout);
    sqlite3_wal_checkpoint_v2(d->db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    d->gate->endLogCopy();
}

bool SqlEngine::inTransaction() const
{
    return sqlite3_get_autocommit(d->db) == 0;
}

QString SqlEngine::baseTableOf(const QString &clientSql) const
{
    if (clientSql == d->translatedSql)
        return d->translatedBaseTable;
    return baseTableOfSelect(clientSql);
}

QStringList SqlEngine::keyColumnsOf(const QString &table)
{
    return d->tableShape(*this, table).key;
}

QVector<FieldDesc> SqlEngine::columnsOf(const QString &table)
{
    return d->tableShape(*this, table).columns;
}

QVector<ColumnDefault> SqlEngine::columnDefaultsOf(const QString &table)
{
    return d->tableShape(*this, table).defaults;
}
