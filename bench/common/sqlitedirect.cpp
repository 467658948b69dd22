#include "bench/common/sqlitedirect.h"

#include <QString>

#include <sqlite3.h>

#include <cstdio>

SchemaTypes schemaTypesOf(sqlite3 *db)
{
    SchemaTypes types;
    sqlite3_stmt *tables = nullptr;
    sqlite3_prepare_v2(
        db, "select name from sqlite_master where type in ('table','view')", -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QString table
            = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0)));
        sqlite3_stmt *columns = nullptr;
        const QByteArray pragma = "pragma table_info(\"" + table.toUtf8() + "\")";
        sqlite3_prepare_v2(db, pragma.constData(), -1, &columns, nullptr);
        while (sqlite3_step(columns) == SQLITE_ROW)
            types.addColumn(table,
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(columns, 1))),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(columns, 2))));
        sqlite3_finalize(columns);
    }
    sqlite3_finalize(tables);
    return types;
}

qint64 runDirect(sqlite3 *db, const QByteArray &sql, qint64 *bytes)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    qint64 rows = 0;
    qint64 total = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        // Each value in its stored form, as the server reads it: a number is not made text.
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                sqlite3_column_int64(statement, c);
                break;
            case SQLITE_FLOAT:
                sqlite3_column_double(statement, c);
                break;
            case SQLITE_BLOB:
                sqlite3_column_blob(statement, c);
                total += sqlite3_column_bytes(statement, c);
                break;
            case SQLITE_TEXT:
                sqlite3_column_text(statement, c);
                total += sqlite3_column_bytes(statement, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    if (bytes)
        *bytes = total;
    return rows;
}
