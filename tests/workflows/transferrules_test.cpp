/*
 * Checks the SQL that the transfer search builds from a SearchConditions value, and the state and
 * carrier texts shown for a transfer. Each search case starts from a supplier-only condition set
 * and fills one or a few fields. It then compares the full query text, so clause order and quoting
 * are checked exactly.
 */
#include "workflows/transferrules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using transfer::SearchConditions;

// Supplier only, with the creation-date range off, so the query has no date clause unless a case
// turns one on.
SearchConditions supplierConditions()
{
    SearchConditions conditions;
    conditions.supplier = QStringLiteral("100856");
    conditions.byCreationDate = false;
    return conditions;
}

TEST(TransferSearch, EachConditionAddsItsPartAndQuotesText)
{
    // Always present: the supplier filter and zt greater than '0' as text, so unsubmitted
    // transfers are never listed.
    const QString base = QStringLiteral("select * from tsscxqdb where bjzzcdm='100856' and zt>'0'");
    // Part conditions go through an exists subquery over the transfer's lines; %1 is the line
    // column and %2 the like pattern.
    const QString lines
        = QStringLiteral(" and exists (select 1 from tsscxqdb_cl c where c.fwzh=tsscxqdb.fwzh and "
                         "c.zyh=tsscxqdb.zyh and c.%1 like '%2')");
    struct Case
    {
        std::function<void(SearchConditions &)> fill;
        QString conditions;
    };
    // The station is matched exactly after trimming. Waybill, station name and plan match anywhere
    // in the text; part number and name match from the start. Single quotes are doubled, so SF'1
    // becomes SF''1.
    const Case cases[] = {
        { [](SearchConditions &) {}, QString() },
        { [](SearchConditions &c) {
             c.byShipDate = true;
             // Dates are written as yyyyMMdd text, and both ends of the range are inclusive.
             c.shipFrom = QDate(2026, 12, 1);
             c.shipTo = QDate(2026, 12, 15);
         },
            QStringLiteral(" and fhrq>='20261201' and fhrq<='20261215'") },
        { [](SearchConditions &c) {
             c.byCreationDate = true;
             c.createdFrom = QDate(2026, 11, 30);
             c.createdTo = QDate(2026, 12, 1);
         },
            QStringLiteral(" and sprq>='20261130' and sprq<='20261201'") },
        { [](SearchConditions &c) { c.station = QStringLiteral(" 37001 "); },
            QStringLiteral(" and fwzh='37001'") },
        { [](SearchConditions &c) { c.waybill = QStringLiteral("SF'1"); },
            QStringLiteral(" and kdh like '%SF''1%'") },
        { [](SearchConditions &c) { c.carrierType = QStringLiteral("经销商自行承运"); },
            QStringLiteral(" and cylx='1'") },
        { [](SearchConditions &c) { c.carrierType = QStringLiteral("公司统一物流"); },
            QStringLiteral(" and isnull(cylx,'')<>'1'") },
        { [](SearchConditions &c) { c.freightImported = QStringLiteral("是"); },
            QStringLiteral(" and isnull(yfdrrq,'')<>''") },
        { [](SearchConditions &c) { c.freightImported = QStringLiteral("否"); },
            QStringLiteral(" and isnull(yfdrrq,'')=''") },
        { [](SearchConditions &c) { c.stationName = QStringLiteral("鸿通"); },
            QStringLiteral(" and fwzh in (select fwzh from fwzk where fwzjc like '%鸿通%')") },
        { [](SearchConditions &c) { c.plan = QStringLiteral("冬季"); },
            QStringLiteral(" and gzms like '%冬季%'") },
        { [](SearchConditions &c) { c.partNumber = QStringLiteral("3501"); },
            lines.arg(QStringLiteral("clh"), QStringLiteral("3501%")) },
        { [](SearchConditions &c) { c.partName = QStringLiteral("制动'盘"); },
            lines.arg(QStringLiteral("clmc"), QStringLiteral("制动''盘%")) },
        { [](SearchConditions &c) {
             // An unknown carrier text, a blank freight choice and a blank station each add
             // nothing, since text values are trimmed before use.
             c.carrierType = QStringLiteral("其他");
             c.freightImported = QStringLiteral("  ");
             c.station = QStringLiteral(" ");
         },
            QString() },
    };
    for (const Case &c : cases) {
        // Each case starts fresh, so conditions from earlier cases never carry over.
        SearchConditions conditions = supplierConditions();
        c.fill(conditions);
        EXPECT_EQ(transfer::searchSql(conditions), base + c.conditions)
            << c.conditions.toStdString();
    }
    // The creator's prefix leads every query of transfers and their lines, never the freight's.
    EXPECT_EQ(transfer::searchSql(supplierConditions(), QStringLiteral("set nocount on ")),
        QStringLiteral("set nocount on ") + base);
    // linesSql puts the prefix first and doubles the quote in the transfer number.
    EXPECT_EQ(transfer::linesSql(
                  QStringLiteral("37001"), QStringLiteral("2026'1"), QStringLiteral("/*x*/ ")),
        QStringLiteral("/*x*/ select * from tsscxqdb_cl where fwzh='37001' and zyh='2026''1'"));
    // freightSql takes no prefix.
    EXPECT_EQ(transfer::freightSql(QStringLiteral("37001"), QStringLiteral("T1")),
        QStringLiteral("select * from tsscxqdb_yf where fwzh='37001' and zyh='T1'"));
}

TEST(TransferStates, TextsByStateApprovalReviewAndWindow)
{
    using transfer::StateView;
    // Each case gives zt, spbz and shbz, plus the texts expected in the list and in the viewer.
    const struct
    {
        const char *zt, *spbz, *shbz;
        const char *list;
        const char *viewer;
    } cases[] = {
        { "0", "", "", "未提交", "" },
        { "1", "", "", "未审批", "未审批" },
        { "2", "1", "", "已审批", "已审批" },
        { "2", "0", "", "已拒批", "已拒批" },
        { "3", "1", "", "已发运", "已发运" },
        { "4", "1", "", "已确认", "已确认" },
        { "5", "1", "1", "已审核", "已审核" },
        { "5", "1", "0", "已拒赔", "已拒赔" },
        { "6", "1", "1", "已结算", "已结算" },
        { "9", "", "", "", "" },
    };
    for (const auto &c : cases) {
        const QString zt = QString::fromLatin1(c.zt), spbz = QString::fromLatin1(c.spbz),
                      shbz = QString::fromLatin1(c.shbz);
        // zt 2 and 5 split on spbz and shbz, where "0" means refused. zt 0 reads as unsubmitted in
        // the list but is empty in the viewer, and an unknown zt such as 9 is empty in both.
        EXPECT_EQ(transfer::stateText(zt, spbz, shbz, StateView::List), QString::fromUtf8(c.list));
        EXPECT_EQ(
            transfer::stateText(zt, spbz, shbz, StateView::Viewer), QString::fromUtf8(c.viewer));
    }
    EXPECT_EQ(transfer::carrierTypeText(QStringLiteral("1")), QStringLiteral("经销商自行承运"));
    // Only "1" gives the dealer-carried text; empty and any other code give the company-logistics
    // text.
    for (const char *other : { "", "0", "2" })
        EXPECT_EQ(
            transfer::carrierTypeText(QString::fromLatin1(other)), QStringLiteral("公司统一物流"));
}

} // namespace
