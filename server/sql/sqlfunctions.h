#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct sqlite3;

// The functions the dialect translation calls, registered on every connection:
//   tv_getdate()               the statement's time (server local time) as 'yyyy-mm-dd
//   hh:mm:ss.zzz' tv_datediff(unit, a, b)    day or minute boundaries crossed from a to b
//   tv_dateadd(unit, n, d)     d plus n days or minutes
//   tv_format(d, style)        a date as text in style 112 (yyyymmdd) or 120; other text unchanged
//   tv_datetime(x)             cast to datetime
//   tv_decimal(x, scale)       cast to decimal: rounded half away from zero to the scale
// Dates are read as SQL Server reads text: yyyymmdd, yyyy-mm-dd or yyyy/mm/dd with an optional
// time hh:mm[:ss[.fff]]; an empty text is 1900-01-01; NULL gives NULL; anything else is an error.
//
// now points to the time that tv_getdate() answers; the engine sets it before each statement.
void registerSqlFunctions(sqlite3 *db, const QDateTime *now);

// The date-time a text stands for, as tv_datediff reads it; nullopt when it is malformed.
std::optional<QDateTime> parseSqlDate(const QString &text);
