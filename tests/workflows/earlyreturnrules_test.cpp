#include "workflows/earlyreturnrules.h"
#include "workflows/pickersql.h"

#include <gtest/gtest.h>

namespace {

using namespace earlyreturn;

const char *const kBase = "select * from tqfj where sqrq>='20261201' and sqrq<='20261215' and "
                          "(bjzzcdm2='100856' or bjzzcdm='100856')";

TEST(EarlyReturnSearch, EachFilledConditionAddsItsTermAndEveryValueIsQuoted)
{
    struct Case
    {
        void (*fill)(SearchConditions &);
        const char *terms;
    };
    const Case cases[] = {
        { [](SearchConditions &) {}, "" },
        { [](SearchConditions &c) { c.station = QStringLiteral(" 37001 "); }, " and fwzh='37001'" },
        { [](SearchConditions &c) { c.chassis = QStringLiteral("LTV6"); },
            " and dph like 'LTV6%'" },
        { [](SearchConditions &c) { c.engine = QStringLiteral("E4G"); }, " and fdjh like 'E4G%'" },
        { [](SearchConditions &c) { c.model = QStringLiteral("TV6"); }, " and xh like 'TV6%'" },
        { [](SearchConditions &c) { c.series = QStringLiteral("锐途"); },
            " and exists (select 1 from xhk where xhk.xh=tqfj.xh and xhk.cx='锐途')" },
        { [](SearchConditions &c) { c.brand = QStringLiteral("天越"); }, " and cp='天越'" },
        { [](SearchConditions &c) { c.settlement = QStringLiteral("26-11"); },
            " and bjcjsbh='26-11'" },
        { [](SearchConditions &c) { c.station = QStringLiteral("   "); }, "" },
        { [](SearchConditions &c) { c.chassis = QStringLiteral("x' or '1'='1"); },
            " and dph like 'x'' or ''1''=''1%'" },
        { [](SearchConditions &c) {
             c.station = QStringLiteral("3'7");
             c.brand = QStringLiteral("天'越");
         },
            " and fwzh='3''7' and cp='天''越'" },
    };
    for (const Case &c : cases) {
        SearchConditions conditions;
        conditions.from = QDate(2026, 12, 1);
        conditions.to = QDate(2026, 12, 15);
        conditions.supplier = QStringLiteral("100856");
        c.fill(conditions);
        EXPECT_EQ(searchSql(conditions), QString::fromUtf8(kBase) + QString::fromUtf8(c.terms));
    }
}

TEST(EarlyReturnSearch, TheSupplierIsQuotedToo)
{
    SearchConditions conditions;
    conditions.from = QDate(2026, 1, 1);
    conditions.to = QDate(2026, 1, 31);
    conditions.supplier = QStringLiteral("1'0");
    EXPECT_TRUE(
        searchSql(conditions).endsWith(QStringLiteral("(bjzzcdm2='1''0' or bjzzcdm='1''0')")));
}

TEST(EarlyReturnTabs, CaptionsAndFilters)
{
    const char *const expected[][2]
        = { { " 所有", "" }, { "未提交", "zt='0'" }, { "未审批", "zt='1' " },
              { "已审批", "zt='2' and spbz='1'" }, { "已拒批", "zt='2' and spbz='0'" },
              { "已发运", "zt='3'" }, { "已确认", "zt='4' or zt='5'" } };
    for (int tab = 0; tab < kTabCount; ++tab) {
        EXPECT_EQ(tabCaption(tab), QString::fromUtf8(expected[tab][0]));
        EXPECT_EQ(tabFilter(tab), QString::fromUtf8(expected[tab][1]));
    }
    EXPECT_EQ(searchCountText(0), QStringLiteral("共【0】份。"));
    EXPECT_EQ(tabCountText(3), QStringLiteral("共【3】份"));
}

TEST(EarlyReturnCodes, StateTextsMarksAndTheMaskedPhone)
{
    const char *const states[][3] = { { "0", "", "未提交" }, { "1", "", "未审批" },
        { "2", "1", "已审批" }, { "2", "0", "已拒批" }, { "2", "", "已审批" },
        { "3", "1", "已发运" }, { "4", "1", "已确认" }, { "5", "1", "已审核" },
        { "6", "1", "已结算" }, { "", "", "" }, { "9", "", "" } };
    for (const auto &s : states)
        EXPECT_EQ(stateText(QString::fromLatin1(s[0]), QString::fromLatin1(s[1])),
            QString::fromUtf8(s[2]))
            << s[0] << s[1];
    EXPECT_EQ(approvalMark(QStringLiteral("0")), QStringLiteral("×"));
    EXPECT_EQ(approvalMark(QStringLiteral("1")), QStringLiteral("√"));
    EXPECT_EQ(approvalMark(QString()), QString());
    const QString phone = QStringLiteral("0536-1234");
    for (const char *zt : { "0", "1", "2", "3", "" })
        EXPECT_EQ(senderPhoneText(QString::fromLatin1(zt), phone), phone) << zt;
    for (const char *zt : { "4", "5", "6" })
        EXPECT_EQ(senderPhoneText(QString::fromLatin1(zt), phone), QStringLiteral("**********"));
}

TEST(EarlyReturnDelete, TheCreatorIsCheckedBeforeTheState)
{
    const struct
    {
        const char *creator;
        const char *zt;
        DeleteRefusal refusal;
    } cases[] = {
        { "", "0", DeleteRefusal::CreatedByAutomaker },
        { "  ", "1", DeleteRefusal::CreatedByAutomaker },
        { "", "4", DeleteRefusal::CreatedByAutomaker },
        { "100856", "0", DeleteRefusal::None },
        { "100856", "1", DeleteRefusal::None },
        { "100856", "2", DeleteRefusal::Approved },
        { "100856", "6", DeleteRefusal::Approved },
        { "100856", "", DeleteRefusal::Approved },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            deleteRefusal(QString::fromLatin1(c.creator), QString::fromLatin1(c.zt)), c.refusal)
            << c.creator << "/" << c.zt;
}

TEST(PickerSql, ValuesEnterAsQuotedLiterals)
{
    EXPECT_EQ(pickersql::provinceStationsSql(QStringLiteral(" 山东 ")),
        QStringLiteral(
            "select fwzh,fwzjc,dhqh,ywdh,bjdh from fwzk where szsf='山东' order by fwzh "));
    EXPECT_EQ(pickersql::allStationsSql(),
        QStringLiteral("select fwzh,fwzjc,dhqh,ywdh,bjdh from fwzk order by fwzh "));
    EXPECT_EQ(pickersql::addressBookSql(QStringLiteral("100856"), QStringLiteral("o'k")),
        QStringLiteral("select * from dzk_sh where bmdm='100856' and (czy is null or czy='' or "
                       "czy='o''k') order by czy"));
    EXPECT_EQ(pickersql::routeQueryBatch(QStringLiteral("37001"), QStringLiteral("SF1'; drop")),
        QStringLiteral("declare @errorCode varchar(100), @message varchar(500)\n"
                       "exec proc_express_routeQuery '37001', '', 'SF1''; drop', @errorCode "
                       "output, @message output\n"
                       "select @errorCode as errorCode, @message as message"));
    EXPECT_EQ(pickersql::routeErrorText(QStringLiteral("SF1"), QStringLiteral("无此运单")),
        QStringLiteral("运单号【SF1】不正确，请核实！\n返回信息：无此运单"));
}

} // namespace
