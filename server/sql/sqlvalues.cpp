#include "server/sql/sqlvalues.h"

#include "platform/remote/textshare.h"
#include "server/sql/sqlfunctions.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <iterator>

std::optional<FieldDesc> fieldForDeclaredType(const QString &name, const QString &declaredType)
{
    const QString decl = declaredType.trimmed().toLower();
    if (decl.isEmpty())
        return std::nullopt;
    static const QRegularExpression shape(
        QStringLiteral("^([a-z_ ]+?)\\s*(?:\\(\\s*(\\d+|max)\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"));
    const auto m = shape.match(decl);
    const QString base = m.hasMatch() ? m.captured(1) : decl;
    const int n = m.hasMatch() ? m.captured(2).toInt() : 0;
    const int s = m.hasMatch() ? m.captured(3).toInt() : 0;
    FieldDesc field;
    field.name = name;
    if (base == QLatin1String("varchar") || base == QLatin1String("char")
        || base == QLatin1String("nvarchar") || base == QLatin1String("nchar")
        || base == QLatin1String("character") || base == QLatin1String("varying character")) {
        field.type = FieldType::String;
        field.size = m.captured(2).isEmpty() && base.contains(QLatin1String("char"))
                && !base.startsWith(QLatin1String("var")) && !base.startsWith(QLatin1String("nvar"))
            ? 1
            : n;
    } else if (base == QLatin1String("text") || base == QLatin1String("ntext")
        || base == QLatin1String("clob") || base == QLatin1String("memo")) {
        field.type = FieldType::Memo;
    } else if (base == QLatin1String("int") || base == QLatin1String("integer")
        || base == QLatin1String("smallint") || base == QLatin1String("bigint")
        || base == QLatin1String("tinyint")) {
        field.type = FieldType::Integer;
    } else if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        field.type = FieldType::Decimal;
        field.size = m.captured(2).isEmpty() ? 18 : n;
        field.scale = s;
    } else if (base == QLatin1String("money")) {
        field.type = FieldType::Decimal;
        field.size = 19;
        field.scale = 4;
    } else if (base == QLatin1String("float") || base == QLatin1String("real")
        || base == QLatin1String("double") || base == QLatin1String("double precision")) {
        field.type = FieldType::Float;
    } else if (base == QLatin1String("bit") || base == QLatin1String("boolean")) {
        field.type = FieldType::Boolean;
    } else if (base == QLatin1String("datetime") || base == QLatin1String("smalldatetime")
        || base == QLatin1String("date") || base == QLatin1String("timestamp")) {
        field.type = FieldType::DateTime;
    } else if (base == QLatin1String("image") || base == QLatin1String("blob")
        || base == QLatin1String("varbinary") || base == QLatin1String("binary")) {
        field.type = FieldType::Blob;
    } else {
        field.type = FieldType::String;
    }
    return field;
}

Decimal decimalOfDouble(double value, int scale)
{
    // Most stored values are the nearest double to a decimal of the column's scale: that
    // decimal is what their 15 significant digits read, found without formatting text.
    // (Both operands of the check are exact doubles, so the division is correctly rounded.)
    static constexpr double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8 };
    if (scale >= 0 && scale < int(std::size(kPowers)) && std::isfinite(value)) {
        const double power = kPowers[scale];
        const double scaled = std::nearbyint(value * power);
        if (std::fabs(scaled) < 1e15 && scaled / power == value)
            return Decimal(qint64(scaled), scale);
    }
    const QString digits = QString::number(value, 'g', 15);
    if (!digits.contains(u'e')) {
        if (const auto d = Decimal::parse(digits))
            return d->rescaled(scale);
    }
    return Decimal::fromDouble(value, scale);
}

SqliteDecimal sqliteDecimal(const Decimal &value)
{
    SqliteDecimal stored;
    if (value.scale() == 0 && value.fitsInt64()) {
        stored.integer = qint64(value.mantissa());
        return stored;
    }
    const double real = value.toDouble();
    try {
        if (decimalOfDouble(real, value.scale()) == value) {
            stored.kind = SqliteDecimal::Kind::Real;
            stored.real = real;
            return stored;
        }
    } catch (const DecimalOverflow &) { }
    stored.kind = SqliteDecimal::Kind::Text;
    stored.text = value.toString().toLatin1();
    return stored;
}

int bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    auto text = [&](const QString &s) {
        const QByteArray bytes = s.toUtf8();
        return sqlite3_bind_text(
            statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    };
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(
            statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        return text(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QDate:
        return text(value.toDate().toString(QStringLiteral("yyyyMMdd")));
    default:
        break;
    }
    if (value.canConvert<Decimal>() && value.metaType() == QMetaType::fromType<Decimal>()) {
        const SqliteDecimal stored = sqliteDecimal(value.value<Decimal>());
        switch (stored.kind) {
        case SqliteDecimal::Kind::Integer:
            return sqlite3_bind_int64(statement, index, stored.integer);
        case SqliteDecimal::Kind::Real:
            return sqlite3_bind_double(statement, index, stored.real);
        case SqliteDecimal::Kind::Text:
            return sqlite3_bind_text(statement, index, stored.text.constData(),
                int(stored.text.size()), SQLITE_TRANSIENT);
        }
    }
    return text(value.toString());
}

int bindCell(sqlite3_stmt *statement, int index, const wire::RawCell &cell)
{
    switch (cell.kind) {
    case wire::RawCell::Kind::Null:
        return sqlite3_bind_null(statement, index);
    case wire::RawCell::Kind::Text:
        // A null pointer would bind a null: an empty text keeps its place.
        return sqlite3_bind_text(
            statement, index, cell.text ? cell.text : "", int(cell.length), SQLITE_STATIC);
    case wire::RawCell::Kind::Integer:
        return sqlite3_bind_int64(statement, index, cell.integer);
    case wire::RawCell::Kind::Decimal:
        return bindValue(statement, index, QVariant::fromValue(Decimal(cell.integer, cell.scale)));
    case wire::RawCell::Kind::Other:
        break;
    }
    return bindValue(statement, index, cell.other);
}

std::optional<Decimal> storedDecimal(sqlite3_stmt *statement, int column, int scale)
{
    return storedDecimal(sqlite3_column_value(statement, column), scale);
}

std::optional<Decimal> storedDecimal(sqlite3_value *value, int scale)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Decimal::fromInt(sqlite3_value_int64(value)).rescaled(scale);
    case SQLITE_FLOAT:
        return decimalOfDouble(sqlite3_value_double(value), scale);
    default:
        return std::nullopt;
    }
}

QVariant columnValue(sqlite3_stmt *statement, int column, const FieldDesc *field)
{
    return columnValue(statement, column, field, nullptr);
}

QVariant columnValue(sqlite3_stmt *statement, int column, const FieldDesc *field, TextShare *texts)
{
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL)
        return {};
    auto text = [&] {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int length = sqlite3_column_bytes(statement, column);
        return texts ? texts->text(t, length) : QString::fromUtf8(t, length);
    };
    auto bytes = [&] {
        const void *b = sqlite3_column_blob(statement, column);
        return QByteArray(static_cast<const char *>(b), sqlite3_column_bytes(statement, column));
    };
    if (!field) {
        switch (storage) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_BLOB:
            return bytes();
        default:
            return text();
        }
    }
    switch (field->type) {
    case FieldType::Integer:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return qint64(sqlite3_column_int64(statement, column));
        return text();
    case FieldType::Float:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return sqlite3_column_double(statement, column);
        return text();
    case FieldType::Decimal:
        if (const auto d = storedDecimal(statement, column, field->scale))
            return QVariant::fromValue(*d);
        if (const auto d = Decimal::parse(text()))
            return QVariant::fromValue(d->rescaled(field->scale));
        return text();
    case FieldType::Boolean:
        return sqlite3_column_int64(statement, column) != 0;
    case FieldType::DateTime: {
        const QString t = text();
        if (const auto d = parseSqlDate(t); d && !t.trimmed().isEmpty())
            return *d;
        return t;
    }
    case FieldType::Blob:
        return bytes();
    default:
        return text();
    }
}
