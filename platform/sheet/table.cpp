/*
 * Sorts cell values for the writers and converts them. cellType() separates empty cells, exact
 * decimals, machine numbers and everything else. isDateCell() and spreadsheetDate() handle dates
 * as serial days from the 1899-12-30 epoch. cellText() renders any cell as its column asks, with
 * fixed decimals, a general number format or the column's date format.
 */
#include "platform/sheet/table.h"

#include "platform/text/decimal.h"
#include "platform/text/floatformat.h"

#include <QDateTime>

#include <cmath>

namespace sheet {

CellType cellType(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return CellType::Empty;
    const int type = cell.metaType().id();
    // The Decimal id is not a constant, so it cannot be a case label and is checked first.
    if (type == qMetaTypeId<Decimal>())
        return CellType::Exact;
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return CellType::Number;
    default:
        // Dates, booleans and strings are Text here; isDateCell() picks out the dates.
        return CellType::Text;
    }
}

Decimal cellDecimal(const QVariant &cell)
{
    return cell.value<Decimal>();
}

bool isDateCell(const QVariant &cell)
{
    const int type = cell.metaType().id();
    if (type == QMetaType::QDate)
        return cell.toDate().isValid();
    if (type == QMetaType::QDateTime)
        return cell.toDateTime().isValid();
    return false;
}

double spreadsheetDate(const QVariant &cell)
{
    const QDateTime when = cell.metaType().id() == QMetaType::QDate
        ? QDateTime(cell.toDate(), QTime(0, 0))
        : cell.toDateTime();
    const double days = double(QDate(1899, 12, 30).daysTo(when.date()));
    // Midnight one day after the epoch gives 1.0, and noon that day gives 1.5.
    return days + double(when.time().msecsSinceStartOfDay()) / 86400000.0;
}

// Turns the Qt month and hour codes into spreadsheet ones: "yyyy-MM-dd HH:mm" becomes "yyyy-mm-dd
// hh:mm", and the minutes are already "mm".
QByteArray spreadsheetDateFormat(const QString &format)
{
    QString code = format;
    code.replace(QStringLiteral("MM"), QStringLiteral("mm"));
    code.replace(QStringLiteral("HH"), QStringLiteral("hh"));
    return code.toUtf8();
}

double spreadsheetNumber(const Decimal &value, int decimals)
{
    // Only ever fewer digits: adding digits changes nothing and could overflow.
    return decimals < value.scale() ? value.rescaled(decimals).toDouble() : value.toDouble();
}

QString cellText(const QVariant &cell, const Column &column)
{
    // "0.00"-style formats work on the exact digits and stay sound for any magnitude,
    // where a rescale of the scaled integer could overflow.
    const QString fixed = column.decimals > 0
        ? QStringLiteral("0.") + QString(column.decimals, u'0')
        : QStringLiteral("0");
    switch (cellType(cell)) {
    case CellType::Empty:
        return QString();
    case CellType::Exact: {
        const Decimal value = cellDecimal(cell);
        // A negative decimals means no fixed format: decimals 2 uses "0.00", and -1 prints the
        // decimal's own digits.
        return column.decimals >= 0 ? text::formatFloat(fixed, value) : value.toString();
    }
    case CellType::Number: {
        const double value = cell.toDouble();
        // Infinities and NaN print as empty cells.
        if (!std::isfinite(value))
            return QString();
        return column.decimals >= 0 ? text::formatFloat(fixed, value) : text::formatGeneral(value);
    }
    case CellType::Text:
        break;
    }
    if (isDateCell(cell)) {
        const QDateTime when = cell.metaType().id() == QMetaType::QDate
            ? QDateTime(cell.toDate(), QTime(0, 0))
            : cell.toDateTime();
        // Dates use the column's own format.
        return when.toString(column.dateFormat);
    }
    return cell.toString();
}

} // namespace sheet
