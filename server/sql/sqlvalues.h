#pragma once

// Between SQLite values and the QVariants of a data packet.

#include "platform/remote/datapacket.h"
#include "platform/remote/packetstream.h"

#include <QString>
#include <QVariant>

struct sqlite3_stmt;
struct sqlite3_value;
class TextShare;

// The field a declared column type gives: varchar(n)/char(n) -> String of size n, text -> Memo,
// int/integer/smallint/bigint -> Integer, decimal(p,s)/numeric/money -> Decimal, float/real ->
// Float, bit -> Boolean, datetime -> DateTime, image/blob -> Blob. An empty type gives nullopt.
std::optional<FieldDesc> fieldForDeclaredType(const QString &name, const QString &declaredType);

// A stored double as a decimal of the given scale, rounded as its 15 significant digits read.
Decimal decimalOfDouble(double value, int scale);

// How a decimal is kept in SQLite: an integer at scale 0; else a double where the double reads
// back (decimalOfDouble) as the same decimal, so that SQLite computes and compares it as a
// number; else, for more digits than a double holds, its exact text.
struct SqliteDecimal
{
    enum class Kind { Integer, Real, Text };
    Kind kind = Kind::Integer;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};
SqliteDecimal sqliteDecimal(const Decimal &value);

// A decimal column's number stored as an integer or a double, at the field's scale; nullopt
// for the other storage classes (a text is parsed by columnValue()).
std::optional<Decimal> storedDecimal(sqlite3_stmt *statement, int column, int scale);
std::optional<Decimal> storedDecimal(sqlite3_value *value, int scale);

// Binds a packet value (null, bool, integers, double, Decimal, QString, QByteArray, QDateTime,
// QDate) to a statement parameter; SQLite's error code.
int bindValue(sqlite3_stmt *statement, int index, const QVariant &value);

// Binds a cell of a row read from a request: a text as its bytes, left where they are (they
// must outlive the statement's use of them), anything else as bindValue() binds its value.
int bindCell(sqlite3_stmt *statement, int index, const wire::RawCell &cell);

// Column i of the current row as a value of the field's type. A field without a declared type
// (a computed column) takes the value's own storage type.
QVariant columnValue(sqlite3_stmt *statement, int column, const FieldDesc *field);
// The same, with the column's texts shared through texts (equal texts give one string).
QVariant columnValue(sqlite3_stmt *statement, int column, const FieldDesc *field, TextShare *texts);
