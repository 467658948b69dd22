#pragma once

#include "server/sql/schematypes.h"

#include <QByteArray>

struct sqlite3;

// SQLite alone, as the benchmarks compare the server with it.

// The declared column types of every table and view, as the server's translation reads them.
SchemaTypes schemaTypesOf(sqlite3 *db);

// Steps through every row and reads every value in its stored form, as the server does; answers
// the rows, or -1 when the text does not prepare. With bytes, the size of the texts and blobs.
qint64 runDirect(sqlite3 *db, const QByteArray &sql, qint64 *bytes = nullptr);
