#include "server/sql/sqlfunctions.h"

#include "platform/text/decimal.h"
#include "server/sql/sqlvalues.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace {

const char *const kDateTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";

QString textOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_result_text(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *context, const QString &message)
{
    const QByteArray bytes = message.toUtf8();
    sqlite3_result_error(context, bytes.constData(), int(bytes.size()));
}

// Reads a date argument; false (with the error set) when it is malformed. A null argument
// gives a null result and false.
bool dateArgument(sqlite3_context *context, sqlite3_value *value, QDateTime &out)
{
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return false;
    }
    const QString text = textOf(value);
    const auto date = parseSqlDate(text);
    if (!date) {
        resultError(context,
            QStringLiteral("Conversion failed when converting date and/or time "
                           "from character string '%1'.")
                .arg(text));
        return false;
    }
    out = *date;
    return true;
}

// 'day' or 'minute'; the translator writes nothing else.
bool isDay(sqlite3_value *unit)
{
    return sqlite3_value_bytes(unit) == 3 && std::memcmp(sqlite3_value_text(unit), "day", 3) == 0;
}

void getdateFunction(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *now = static_cast<const QDateTime *>(sqlite3_user_data(context));
    resultText(context, now->toString(QLatin1String(kDateTimeFormat)));
}

// A yyyymmdd text, the form the client stores its dates in, read without building a string:
// the analysis by months of use takes two of them for every claim and band. nullopt for any
// other form, which the full reading then takes.
std::optional<QDate> eightDigitDate(sqlite3_value *value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT || sqlite3_value_bytes(value) != 8)
        return std::nullopt;
    const unsigned char *text = sqlite3_value_text(value);
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        digits[i] = text[i] - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const QDate date(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
    if (!date.isValid() || year < 1753)
        return std::nullopt;
    return date;
}

void datediffFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (const auto from = eightDigitDate(argv[1])) {
        if (const auto to = eightDigitDate(argv[2]); to && isDay(argv[0])) {
            sqlite3_result_int64(context, from->daysTo(*to));
            return;
        }
    }
    QDateTime a, b;
    if (!dateArgument(context, argv[1], a) || !dateArgument(context, argv[2], b))
        return;
    const qint64 days = a.date().daysTo(b.date());
    if (isDay(argv[0])) {
        sqlite3_result_int64(context, days);
        return;
    }
    auto minuteOfDay = [](const QDateTime &d) { return d.time().hour() * 60 + d.time().minute(); };
    sqlite3_result_int64(context, days * 1440 + minuteOfDay(b) - minuteOfDay(a));
}

void dateaddFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    QDateTime d;
    if (!dateArgument(context, argv[2], d))
        return;
    // SQL Server truncates a fractional count.
    const auto n = qint64(std::trunc(sqlite3_value_double(argv[1])));
    const QDateTime result = isDay(argv[0]) ? d.addDays(n) : d.addSecs(n * 60);
    resultText(context, result.toString(QLatin1String(kDateTimeFormat)));
}

void formatFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(argv[0]);
    // Only a date-time value has a style; text converted to text stays as it is.
    static const QRegularExpression dateTimeShape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?)?$"));
    const auto date = dateTimeShape.match(text).hasMatch() ? parseSqlDate(text) : std::nullopt;
    if (!date) {
        resultText(context, text);
        return;
    }
    const int style = sqlite3_value_int(argv[1]);
    resultText(
        context, date->toString(QLatin1String(style == 112 ? "yyyyMMdd" : "yyyy-MM-dd HH:mm:ss")));
}

void datetimeFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    QDateTime d;
    if (dateArgument(context, argv[0], d))
        resultText(context, d.toString(QLatin1String(kDateTimeFormat)));
}

void decimalFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const int scale = sqlite3_value_int(argv[1]);
    std::optional<Decimal> value;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
        value = Decimal::fromInt(sqlite3_value_int64(argv[0]));
        break;
    case SQLITE_FLOAT:
        // Rounded as its 15 significant digits read, so that 2.675 (stored as 2.67499999...)
        // rounds to 2.68 as the decimal it was computed from would.
        value = decimalOfDouble(sqlite3_value_double(argv[0]), scale);
        break;
    default:
        value = Decimal::parse(textOf(argv[0]).trimmed());
        if (!value) {
            resultError(context,
                QStringLiteral("Error converting '%1' to data type numeric.").arg(textOf(argv[0])));
            return;
        }
    }
    const Decimal rounded = value->rescaled(scale);
    if (scale == 0)
        sqlite3_result_int64(context, rounded.mantissa());
    else
        sqlite3_result_double(context, rounded.toDouble());
}

} // namespace

std::optional<QDateTime> parseSqlDate(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4})(?:([-/])(\\d{1,2})\\2(\\d{1,2})|(\\d{2})(\\d{2}))"
                       "(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = (m.hasCaptured(3) ? m.captured(3) : m.captured(5)).toInt();
    const int day = (m.hasCaptured(4) ? m.captured(4) : m.captured(6)).toInt();
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1753)
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(7)) {
        const QString ms = m.captured(10);
        time = QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt(),
            ms.isEmpty() ? 0 : (ms + QStringLiteral("00")).left(3).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

void registerSqlFunctions(sqlite3 *db, const QDateTime *now)
{
    const int flags = SQLITE_UTF8;
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "tv_getdate", 0, flags, const_cast<QDateTime *>(now),
        &getdateFunction, nullptr, nullptr);
    sqlite3_create_function(
        db, "tv_datediff", 3, pure, nullptr, &datediffFunction, nullptr, nullptr);
    sqlite3_create_function(db, "tv_dateadd", 3, pure, nullptr, &dateaddFunction, nullptr, nullptr);
    sqlite3_create_function(db, "tv_format", 2, pure, nullptr, &formatFunction, nullptr, nullptr);
    sqlite3_create_function(
        db, "tv_datetime", 1, pure, nullptr, &datetimeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "tv_decimal", 2, pure, nullptr, &decimalFunction, nullptr, nullptr);
}
