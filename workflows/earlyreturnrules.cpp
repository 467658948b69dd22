#include "workflows/earlyreturnrules.h"

#include "core/connection/datamodulefields.h"
#include "platform/text/trim.h"

using datamodule::sqlQuoted;

namespace earlyreturn {

namespace {

const char *const kCaptions[kTabCount]
    = { " 所有", "未提交", "未审批", "已审批", "已拒批", "已发运", "已确认" };
const char *const kFilters[kTabCount] = { "", "zt='0'", "zt='1' ", "zt='2' and spbz='1'",
    "zt='2' and spbz='0'", "zt='3'", "zt='4' or zt='5'" };

QString yyyymmdd(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

QString searchSql(const SearchConditions &c)
{
    QStringList where;
    where << QStringLiteral("sqrq>=%1").arg(sqlQuoted(yyyymmdd(c.from)))
          << QStringLiteral("sqrq<=%1").arg(sqlQuoted(yyyymmdd(c.to)))
          << QStringLiteral("(bjzzcdm2=%1 or bjzzcdm=%1)").arg(sqlQuoted(c.supplier));
    auto equal = [&](const char *column, const QString &typed) {
        const QString value = text::Trim(typed);
        if (!value.isEmpty())
            where << QStringLiteral("%1=%2").arg(QLatin1String(column), sqlQuoted(value));
    };
    auto beginsWith = [&](const char *column, const QString &typed) {
        const QString value = text::Trim(typed);
        if (!value.isEmpty())
            where << QStringLiteral("%1 like %2")
                         .arg(QLatin1String(column), sqlQuoted(value + QLatin1Char('%')));
    };
    equal("fwzh", c.station);
    beginsWith("dph", c.chassis);
    beginsWith("fdjh", c.engine);
    beginsWith("xh", c.model);
    const QString series = text::Trim(c.series);
    if (!series.isEmpty())
        where << QStringLiteral("exists (select 1 from xhk where xhk.xh=tqfj.xh and xhk.cx=%1)")
                     .arg(sqlQuoted(series));
    equal("cp", c.brand);
    equal("bjcjsbh", c.settlement);
    return QStringLiteral("select * from tqfj where ") + where.join(QStringLiteral(" and "));
}

QString emptyRequestsSql()
{
    return QStringLiteral("select * from tqfj where 2=1");
}

QString brandListSql()
{
    return QStringLiteral("select distinct cp from fwzk where isnull(cp,'')<>'' ");
}

QString stationPickerGateSql(const QString &supplier)
{
    return QStringLiteral("select bjzzcdm from bjzzc where bjzzcdm=%1 and cp='澄岭星驰'")
        .arg(sqlQuoted(supplier));
}

QString requestLinesSql(const QString &station, const QString &number)
{
    return QStringLiteral("select * from tqfjcl where fwzh=%1 and sqdh=%2")
        .arg(sqlQuoted(station), sqlQuoted(number));
}

QString tabCaption(int tab)
{
    return tab >= 0 && tab < kTabCount ? QString::fromUtf8(kCaptions[tab]) : QString();
}

QString tabFilter(int tab)
{
    return tab >= 0 && tab < kTabCount ? QString::fromLatin1(kFilters[tab]) : QString();
}

QString searchCountText(int rows)
{
    return QStringLiteral("共【%1】份。").arg(rows);
}

QString tabCountText(int rows)
{
    return QStringLiteral("共【%1】份").arg(rows);
}

QString stateText(const QString &zt, const QString &spbz)
{
    if (zt == QLatin1String("0"))
        return QStringLiteral("未提交");
    if (zt == QLatin1String("1"))
        return QStringLiteral("未审批");
    if (zt == QLatin1String("2"))
        return spbz == QLatin1String("0") ? QStringLiteral("已拒批") : QStringLiteral("已审批");
    if (zt == QLatin1String("3"))
        return QStringLiteral("已发运");
    if (zt == QLatin1String("4"))
        return QStringLiteral("已确认");
    if (zt == QLatin1String("5"))
        return QStringLiteral("已审核");
    if (zt == QLatin1String("6"))
        return QStringLiteral("已结算");
    return QString();
}

QString stateText(const QString &zt, const QString &spbz, const QString &shbz)
{
    if (zt == QLatin1String("5") && shbz == QLatin1String("0"))
        return QStringLiteral("已拒赔");
    return stateText(zt, spbz);
}

QString approvalMark(const QString &spbz)
{
    if (spbz == QLatin1String("0"))
        return QStringLiteral("×");
    if (spbz == QLatin1String("1"))
        return QStringLiteral("√");
    return QString();
}

QString senderPhoneText(const QString &zt, const QString &phone)
{
    if (zt == QLatin1String("4") || zt == QLatin1String("5") || zt == QLatin1String("6"))
        return QStringLiteral("**********");
    return phone;
}

DeleteRefusal deleteRefusal(const QString &creator, const QString &zt)
{
    if (text::Trim(creator).isEmpty())
        return DeleteRefusal::CreatedByAutomaker;
    if (zt != QLatin1String("0") && zt != QLatin1String("1"))
        return DeleteRefusal::Approved;
    return DeleteRefusal::None;
}

} // namespace earlyreturn
