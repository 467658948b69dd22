#include "claims/mileagebands.h"

#include "claims/claimconditions.h"

#include <QSet>

namespace {

std::optional<qlonglong> wholeValue(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    return wholeNumber(value.toString());
}

} // namespace

QString mileageBandsRefusal(const QVector<MileageBandRow> &rows)
{
    QSet<qlonglong> numbers;
    for (const MileageBandRow &row : rows) {
        const auto bh = wholeValue(row.bh);
        if (!bh || !wholeValue(row.xslc))
            return QStringLiteral("编号和行驶里程必须输入整数！");
        if (numbers.contains(*bh))
            return QStringLiteral("编号不能重复！");
        numbers.insert(*bh);
    }
    return {};
}
