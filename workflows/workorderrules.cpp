#include "workflows/workorderrules.h"

#include "core/connection/datamodulefields.h"
#include "platform/text/decimal.h"
#include "platform/text/floatformat.h"
#include "platform/text/trim.h"

#include <QStringList>

#include <optional>

using datamodule::sqlQuoted;

namespace workorder {

namespace {

struct RangeColumn
{
    const char *column;
    const char *caption;
    bool numeric;
};

const RangeColumn kRanges[kRangeCount] = {
    { "sjwxts", "实际维修天数", true },
    { "lzrq", "购车日期", false },
    { "bckhts", "补偿客户天数", true },
    { "xslc", "行使里程", true },
    { "bckhfy", "补偿客户费用", true },
    { "pjchzdhcsts", "配件超时天数", true },
    { "pjchzdhysts", "配件发运天数", true },
    { "xtwxts", "系统维修天数", true },
    { "xfwzjsts", "服务站结算天数", true },
    { "jtfspdh", "交通费索赔单号", false },
    { "xfwzjsfy", "服务站结算费用", true },
};

// The position of a choice among the list's texts, counted from 1; 0 for any other text.
int positionOf(const QString &text, std::initializer_list<const char *> choices)
{
    int position = 1;
    for (const char *choice : choices) {
        if (text == QString::fromUtf8(choice))
            return position;
        ++position;
    }
    return 0;
}

// A shared-unit condition: the order has a responsibility row of that unit.
QString unitShare(const QString &unit)
{
    return QStringLiteral("exists (select 1 from fzgdzrhf r where r.dwdm=%1 and "
                          "r.fwzh=fzgd.fwzh and r.fzdh=fzgd.fzdh)")
        .arg(sqlQuoted(unit));
}

} // namespace

QString rangeCaption(RangeField field)
{
    return field >= 0 && field < kRangeCount ? QString::fromUtf8(kRanges[field].caption)
                                             : QString();
}

Search searchSql(const SearchInput &input)
{
    QStringList where;
    where << QStringLiteral("zt='5'") << unitShare(text::Trim(input.supplier));
    auto equal = [&](const char *column, const QString &typed) {
        const QString value = text::Trim(typed);
        if (!value.isEmpty())
            where << QStringLiteral("%1=%2").arg(QLatin1String(column), sqlQuoted(value));
    };
    equal("fwzh", input.station);
    equal("fdjh", input.engine);
    equal("xh", input.model);
    const QString stationName = text::Trim(input.stationName);
    if (!stationName.isEmpty())
        where << QStringLiteral("fwzh in (select fwzh from fwzk where fwzjc=%1)")
                     .arg(sqlQuoted(stationName));
    equal("dph", input.chassis);
    equal("szsf", input.province);
    equal("cph", input.plate);
    const int way = positionOf(
        text::Trim(input.shippingWay), { "终端铺货", "配件联系直发", "常规订购", "三包联系直发" });
    if (way > 0)
        where << QStringLiteral("substring(pjfyfs,%1,1)='1'").arg(way);
    const QString unit = text::Trim(input.responsibleUnit);
    if (!unit.isEmpty())
        where << unitShare(unit);
    const int type
        = positionOf(text::Trim(input.responsibilityType), { "含配件责任", "不含配件责任" });
    if (type > 0)
        where << QStringLiteral("zrlx=%1").arg(type - 1);
    const int fault = positionOf(
        text::Trim(input.faultType), { "发动机故障", "变速器故障", "电器故障", "其他" });
    if (fault > 0)
        where << QStringLiteral("gzlx=%1").arg(fault - 1);

    for (int i = 0; i < kRangeCount; ++i) {
        const RangeColumn &range = kRanges[i];
        const QString from = text::Trim(input.ranges[i].from);
        const QString to = text::Trim(input.ranges[i].to);
        if (from.isEmpty())
            continue;
        // Only a parsed number enters the query, so typed text can never become SQL.
        std::optional<QString> literals[2];
        for (int end = 0; end < 2; ++end) {
            const QString &typed = end == 0 ? from : to;
            if (typed.isEmpty())
                continue;
            if (!range.numeric) {
                literals[end] = sqlQuoted(typed);
                continue;
            }
            const std::optional<Decimal> number = Decimal::parse(typed);
            if (!number)
                return { QString(),
                    QStringLiteral("%1的值'%2'不是有效的数字")
                        .arg(QString::fromUtf8(range.caption), typed) };
            literals[end] = number->toString();
        }
        const QLatin1String column(range.column);
        if (!literals[1])
            where << QStringLiteral("%1=%2").arg(column, *literals[0]);
        else
            where << QStringLiteral("%1>=%2").arg(column, *literals[0])
                  << QStringLiteral("%1<=%2").arg(column, *literals[1]);
    }
    return { QStringLiteral("select * from fzgd where ") + where.join(QStringLiteral(" and ")),
        QString() };
}

QString provinceListSql()
{
    return QStringLiteral("select distinct szsf from fwzk where isnull(szsf,'')<>'' order by szsf");
}

QString responsibilityRowsSql(const QString &station, const QString &number, const QString &unit)
{
    return QStringLiteral("select * from fzgdzrhf where fwzh=%1 and fzdh=%2 and dwdm=%3")
        .arg(sqlQuoted(station), sqlQuoted(number), sqlQuoted(unit));
}

QString coefficientSql(const QString &supplier)
{
    return QStringLiteral("select gsspxs from bjzzc where bjzzcdm=%1").arg(sqlQuoted(supplier));
}

QString borneAmountText(const Decimal &cdje, const Decimal &gsspxs)
{
    return text::formatGeneral(cdje.toDouble() * gsspxs.toDouble());
}

QString countText(int rows)
{
    return QStringLiteral("共【%1】份").arg(rows);
}

} // namespace workorder
