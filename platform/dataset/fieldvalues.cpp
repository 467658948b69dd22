#include "platform/dataset/fieldvalues.h"

#include "platform/text/floatformat.h"
#include "platform/text/gbk.h"

#include <QDateTime>

namespace dataset {

namespace {

int typeId(const QVariant &value)
{
    return value.metaType().id();
}

bool isDecimal(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

bool isInteger(const QVariant &value)
{
    const int id = typeId(value);
    return id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::UInt
        || id == QMetaType::ULongLong || id == QMetaType::Long || id == QMetaType::Short;
}

Decimal toDecimal(const QVariant &value)
{
    if (isDecimal(value))
        return value.value<Decimal>();
    return Decimal::fromInt(value.toLongLong());
}

template <typename T> int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    const QString s = text.trimmed();
    for (const char *format :
        { "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
            "yyyy-MM-ddTHH:mm:ss", "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd", "yyyyMMdd" }) {
        const QDateTime value = QDateTime::fromString(s, QString::fromLatin1(format));
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}

} // namespace

bool isNumeric(const QVariant &value)
{
    return isInteger(value) || isDecimal(value) || typeId(value) == QMetaType::Double
        || typeId(value) == QMetaType::Float;
}

int compareNumbers(const QVariant &left, const QVariant &right)
{
    const bool exactLeft = isInteger(left) || isDecimal(left);
    const bool exactRight = isInteger(right) || isDecimal(right);
    if (isInteger(left) && isInteger(right))
        return order(left.toLongLong(), right.toLongLong());
    if (exactLeft && exactRight) {
        const auto result = toDecimal(left) <=> toDecimal(right);
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    const double a = isDecimal(left) ? left.value<Decimal>().toDouble() : left.toDouble();
    const double b = isDecimal(right) ? right.value<Decimal>().toDouble() : right.toDouble();
    return order(a, b);
}

std::optional<QVariant> convertValue(const QVariant &value, FieldType type, int scale)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int id = typeId(value);
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        if (id == QMetaType::QString)
            return value;
        if (isDecimal(value))
            return QVariant(value.value<Decimal>().toString());
        if (id == QMetaType::Double)
            return QVariant(text::formatGeneral(value.toDouble()));
        if (id == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(value.toByteArray()));
        if (id == QMetaType::QDateTime)
            return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        if (value.canConvert<QString>())
            return QVariant(value.toString());
        return std::nullopt;
    case FieldType::Integer: {
        if (isInteger(value) || id == QMetaType::Bool)
            return QVariant(value.toLongLong());
        if (id == QMetaType::QString) {
            bool ok = false;
            const qint64 number = value.toString().trimmed().toLongLong(&ok);
            return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
        }
        if (isDecimal(value))
            return QVariant(qint64(value.value<Decimal>().rescaled(0).mantissa()));
        if (id == QMetaType::Double) {
            const double d = value.toDouble();
            if (d != static_cast<double>(static_cast<qint64>(d)))
                return std::nullopt;
            return QVariant(static_cast<qint64>(d));
        }
        return std::nullopt;
    }
    case FieldType::Float: {
        if (isDecimal(value))
            return QVariant(value.value<Decimal>().toDouble());
        if (isNumeric(value))
            return QVariant(value.toDouble());
        if (id == QMetaType::QString) {
            bool ok = false;
            const double number = value.toString().trimmed().toDouble(&ok);
            return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
        }
        return std::nullopt;
    }
    case FieldType::Decimal: {
        std::optional<Decimal> decimal;
        if (isDecimal(value))
            decimal = value.value<Decimal>();
        else if (isInteger(value))
            decimal = Decimal::fromInt(value.toLongLong());
        else if (id == QMetaType::Double)
            decimal = Decimal::parse(QString::number(value.toDouble(), 'f', qMax(scale, 6)));
        else if (id == QMetaType::QString)
            decimal = Decimal::parse(value.toString());
        if (!decimal)
            return std::nullopt;
        return QVariant::fromValue(decimal->rescaled(scale));
    }
    case FieldType::Boolean:
        if (id == QMetaType::Bool)
            return value;
        if (isInteger(value))
            return QVariant(value.toLongLong() != 0);
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1")
                return QVariant(true);
            if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s == u"0")
                return QVariant(false);
        }
        return std::nullopt;
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime)
            return value;
        if (id == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        if (id == QMetaType::QString) {
            if (const auto parsed = parseDateTime(value.toString()))
                return QVariant(*parsed);
        }
        return std::nullopt;
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            return value;
        if (id == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        return std::nullopt;
    case FieldType::DataSet:
        if (value.metaType() == QMetaType::fromType<DataPacket>())
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

QByteArray collationKey(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    QByteArray key = text::toGbk(text.left(end));
    // Only single-byte characters fold: the second byte of a GBK character may look like
    // an ASCII letter.
    for (qsizetype i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c >= 0x81)
            ++i;
        else if (c >= 'A' && c <= 'Z')
            key[i] = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

QByteArray collationKeyUtf8(const QByteArray &utf8)
{
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return collationKey(QString::fromUtf8(utf8));
    qsizetype end = utf8.size();
    while (end > 0 && utf8[end - 1] == ' ')
        --end;
    QByteArray key(utf8.constData(), end);
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

int compareValues(const QVariant &left, const QVariant &right)
{
    const bool leftNull = left.isNull() || !left.isValid();
    const bool rightNull = right.isNull() || !right.isValid();
    if (leftNull || rightNull)
        return leftNull == rightNull ? 0 : (leftNull ? -1 : 1);
    if (isNumeric(left) && isNumeric(right))
        return compareNumbers(left, right);
    const int id = typeId(left);
    if (id == QMetaType::QString && typeId(right) == QMetaType::QString) {
        const int c = collationKey(left.toString()).compare(collationKey(right.toString()));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (id == QMetaType::QDateTime)
        return order(left.toDateTime(), right.toDateTime());
    if (id == QMetaType::Bool)
        return order(left.toBool(), right.toBool());
    if (id == QMetaType::QByteArray)
        return order(left.toByteArray(), right.toByteArray());
    return order(left.toString(), right.toString());
}

} // namespace dataset
