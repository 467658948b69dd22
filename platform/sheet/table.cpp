#include "platform/sheet/table.h"

#include "platform/text/decimal.h"
#include "platform/text/floatformat.h"

#include <cmath>

namespace sheet {

CellType cellType(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return CellType::Empty;
    const int type = cell.metaType().id();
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
        return CellType::Text;
    }
}

Decimal cellDecimal(const QVariant &cell)
{
    return cell.value<Decimal>();
}

QString cellText(const QVariant &cell, const Column &column)
{
    switch (cellType(cell)) {
    case CellType::Empty:
        return QString();
    case CellType::Exact: {
        const Decimal value = cellDecimal(cell);
        return column.decimals >= 0 ? value.rescaled(column.decimals).toString() : value.toString();
    }
    case CellType::Number: {
        const double value = cell.toDouble();
        if (!std::isfinite(value))
            return QString();
        if (column.decimals >= 0)
            return Decimal::fromDouble(value, column.decimals).toString();
        return text::formatGeneral(value);
    }
    case CellType::Text:
        break;
    }
    return cell.toString();
}

} // namespace sheet
