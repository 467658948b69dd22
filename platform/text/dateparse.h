#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The dates that windows pass around as text: year, month and day joined by '-' (or by
// '/', tried second), read as the class library's date parser reads them with the
// short date format "yyyy-MM-dd":
//   - blanks around the numbers are skipped; month and day may have one digit;
//   - a year of one or two digits lies in the 100 years from 50 years before today's
//     year ("26" is 2026 in 2026, "75" is 2075 and "76" is 1976);
//   - two numbers alone are month and day of today's year;
//   - an optional time follows: hours, optionally ":" minutes, optionally ":" seconds,
//     optionally "." milliseconds, with an optional AM/PM or 上午/下午 before or after;
//   - nothing but blanks may follow.
// Every function takes today's date, which only matters for the cases above.
namespace text {

// The date and time in local time, or nothing when the text is no such date.
std::optional<QDateTime> parseDateTimeYmd(
    const QString &text, const QDate &today = QDate::currentDate());
// The same for a date alone: a text with a time is no date here.
std::optional<QDate> parseDateYmd(const QString &text, const QDate &today = QDate::currentDate());

} // namespace text

// parseDateTimeYmd that never fails: unparsable text gives 1970-01-01 00:00:00.
QDateTime StrToDateTimeYMD(const QString &text);
