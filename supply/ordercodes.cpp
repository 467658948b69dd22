#include "supply/ordercodes.h"

#include "core/connection/datamodulefields.h"
#include "platform/text/decimal.h"
#include "platform/text/trim.h"

namespace {

using datamodule::sqlQuoted;

QString textOf(const char *const *texts, int count, const QString &code)
{
    const QString trimmed = text::Trim(code);
    if (trimmed.size() != 1 || trimmed[0] < u'0' || trimmed[0] >= QChar(u'0' + count))
        return {};
    return QString::fromUtf8(texts[trimmed[0].unicode() - u'0']);
}

// A number as the operator or the server wrote it; nullopt for empty or not a number.
std::optional<double> numberOf(const QString &value)
{
    bool ok = false;
    const double number = text::Trim(value).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

QString afterSalesStateText(const QString &code)
{
    static const char *const texts[] = { "已作废", "未受理", "已受理", "已到货", "已验收" };
    return textOf(texts, 5, code);
}

QString warehouseStateText(const QString &code)
{
    static const char *const texts[]
        = { "", "未受理", "已受理", "已备料", "已销售", "已发运", "已到货", "已验收" };
    return textOf(texts, 8, code);
}

QString planStateText(const QString &code)
{
    static const char *const texts[] = { "", "", "未确认", "已确认" };
    return textOf(texts, 4, code);
}

QString storedDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QDate serverDateOf(const QString &stored)
{
    return QDate::fromString(text::Trim(stored), QStringLiteral("yyyyMMdd"));
}

QString afterSalesFirstLoadSql(const QString &supplierCode)
{
    return QStringLiteral(
        "select top 5 * from bjcddml where bjzzcdm=%1 and zt<>'0' order by rq desc")
        .arg(sqlQuoted(supplierCode));
}

QString afterSalesSearchSql(const QString &supplierCode, const QDate &from, const QDate &to)
{
    return QStringLiteral("select * from bjcddml where bjzzcdm=%1 and rq>=%2 and rq<=%3 and "
                          "zt<>'0' order by rq desc")
        .arg(sqlQuoted(supplierCode), sqlQuoted(storedDate(from)), sqlQuoted(storedDate(to)));
}

QString orderHeaderSql(const QString &table, const QString &zyh)
{
    return QStringLiteral("select * from %1 where zyh=%2").arg(table, sqlQuoted(text::Trim(zyh)));
}

QString orderStateSql(const QString &table, const QString &zyh)
{
    return QStringLiteral("select zt from %1 where zyh=%2").arg(table, sqlQuoted(text::Trim(zyh)));
}

QString warehouseSearchSql(const QDate &from, const QDate &to, const QString &warehouse)
{
    QString sql = QStringLiteral("select * from zxkddml where zt<>'0' and rq>=%1 and rq<=%2")
                      .arg(sqlQuoted(storedDate(from)), sqlQuoted(storedDate(to)));
    const QString chosen = text::Trim(warehouse);
    if (!chosen.isEmpty())
        sql += QStringLiteral(" and fwzh=") + sqlQuoted(chosen);
    return sql + QStringLiteral(" order by zyh desc");
}

QString planSearchSql(const QDate &from, const QDate &to)
{
    return QStringLiteral("select * from dhjhddml where ddlx='ZBDD' and cwshjg='1' and xsrq>=%1 "
                          "and xsrq<=%2 order by zyh desc")
        .arg(sqlQuoted(storedDate(from)), sqlQuoted(storedDate(to)));
}

QString orderFindFilter(const QString &currentFilter, const QString &orderNumber)
{
    // The filter language reads literals as SQL does: quotes doubled.
    const QString condition = QStringLiteral("ddh=") + sqlQuoted(text::Trim(orderNumber));
    return currentFilter.isEmpty() ? condition
                                   : currentFilter + QStringLiteral(" and ") + condition;
}

AcceptanceTotals checkAcceptance(
    const QString &orderedKindsText, const QVector<AcceptanceLine> &lines)
{
    AcceptanceTotals totals;
    int unprocessed = 0;
    for (const AcceptanceLine &line : lines) {
        if (text::Trim(line.supplied) == u'0')
            ++unprocessed;
        totals.orderedAmount += double(line.ordered) * line.price;
    }
    const std::optional<double> kinds = numberOf(orderedKindsText);
    if (!kinds || *kinds == 0 || totals.orderedAmount == 0)
        totals.check = AcceptanceCheck::Incomplete;
    else if (unprocessed == lines.size())
        totals.check = AcceptanceCheck::NothingProcessed;
    else if (unprocessed > 0)
        totals.check = AcceptanceCheck::SomeUnprocessed;
    else
        totals.check = AcceptanceCheck::Complete;
    return totals;
}

std::optional<PlanTotals> planTotals(const QString &plannedKindsText,
    const QString &plannedAmountText, const QVector<PlanLine> &lines)
{
    const std::optional<double> kinds = numberOf(plannedKindsText);
    const std::optional<double> amount = numberOf(plannedAmountText);
    if (!kinds || !amount || qint64(*kinds) == 0 || *amount == 0)
        return std::nullopt;
    PlanTotals totals;
    for (const PlanLine &line : lines) {
        if (line.supplied > 0)
            ++totals.suppliedKinds;
        totals.suppliedAmount += double(line.supplied) * line.price;
    }
    // The planned kinds are read as an integer.
    totals.kindsRatio = double(totals.suppliedKinds) / double(qint64(*kinds));
    totals.amountRatio = totals.suppliedAmount / *amount;
    return totals;
}
