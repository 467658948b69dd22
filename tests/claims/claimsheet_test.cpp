/*
 * Checks the printed claim sheet built from the current row of the claim query dataset. SetUp adds
 * two claims to the shared fixture: 202609011, with state 3, tracking flag 1, padded fault and
 * result memos, a phone number and an amount, and 202609012, with claim type 2 and vehicle use 3.
 * openClaims selects the supplier's claims and stands on the first, and sheetOfCurrentClaim fills
 * the sheet from the sign-in state before laying it out. The tests check page geometry and fonts,
 * the code-to-text mappings, that memo blocks are refilled for each claim, and the text of a
 * written PDF.
 */
#include "claims/claimquerysql.h"
#include "claims/claimsheet.h"
#include "tests/claims/claimserverfixture.h"
#include "tests/support/qtprinting.h"
#include "tests/support/testfolders.h"
#include "tests/support/tooloutput.h"

#include "platform/report/reportpainter.h"

#include <QPrinter>

namespace {

// The test texts hold Chinese characters, so literals are read as UTF-8 rather than Latin-1.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class ClaimSheetTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        // The sheet prints this name as the operator, checked in the dyr item.
        signInState().OperatorName = u("张明");
        // After openClaims, 202609011 is the current row and 202609012 is reached with one next(),
        // which the later tests rely on.
        addClaim({ .fwzh = u("F001"), .sqdh = u("202609011"), .zt = u("3"), .gzbz = u("1") });
        // The fault memo has two leading and two trailing spaces, so a test can see it trimmed.
        // The phone number must never show on the sheet, and 356.5 checks the two-decimal amount.
        run("update gzd set gzms = '  发动机漏油，拆检发现油封老化  ', cljg = '更换油封', "
            "yhdh = '13900001111', yhmc = '李强', spjebjc = 356.5 where sqdh = '202609011'");
        addClaim({ .fwzh = u("F002"), .sqdh = u("202609012"), .splb = u("2"), .clyt = u("3") });
    }

    void openClaims()
    {
        ClientDataSet &claims = *m_dm.CDS_spcx;
        // An empty first argument and the signed-in supplier's code select every claim of that
        // supplier.
        claims.setCommandText(claimsql::claimSelect(QString(), u("100856")));
        claims.open();
        claims.first();
    }

    // The sheet of the current claim, laid out.
    report::PreparedReport sheetOfCurrentClaim()
    {
        // fill must come before prepare, and it reads the sign-in state on each call, so a changed
        // name or date shows on the next sheet.
        m_sheet.fill(signInState());
        return m_sheet.prepare();
    }

    static QString textOf(const report::PreparedReport &prepared, const char *name)
    {
        // Only the first page is searched. A missing item gives "<missing>" so that the
        // expectation fails with a readable value instead of dereferencing null.
        const report::PlacedItem *item = prepared.pages.at(0).itemNamed(u(name));
        return item ? item->text() : u("<missing>");
    }

    // The sheet reads whatever row CDS_spcx stands on when fill is called, so moving the dataset
    // chooses the claim.
    Trep_spdf m_sheet { *m_dm.CDS_spcx };
};

TEST_F(ClaimSheetTest, OneA4PageWithTheGroupsInPlace)
{
    openClaims();
    const report::PreparedReport prepared = sheetOfCurrentClaim();
    ASSERT_EQ(prepared.pageCount(), 1);
    EXPECT_EQ(prepared.page.paperSizeMm(), QSizeF(210, 297));
    const report::PreparedPage &page = prepared.pages.at(0);
    // The title band starts below the 10 mm margin and the 12 mm page header.
    EXPECT_EQ(page.itemNamed(u("title"))->rectMm.topLeft(), QPointF(10, 22));
    EXPECT_EQ(page.itemNamed(u("title"))->font.family, u("黑体"));
    EXPECT_EQ(page.itemNamed(u("fwzh"))->font.family, u("宋体"));
    EXPECT_EQ(page.itemNamed(u("cap_服务站号"))->font.family, u("黑体"));
    EXPECT_EQ(page.itemNamed(u("fwzh"))->rectMm.topLeft(), QPointF(28, 40));
    EXPECT_EQ(page.itemNamed(u("Memo1"))->rectMm.top(), 107);
    EXPECT_LT(page.itemNamed(u("spje"))->rectMm.bottom(), 279);
    // The page footer sits on the bottom margin.
    EXPECT_EQ(page.itemNamed(u("pageNumber"))->rectMm.top(), 280);
    EXPECT_EQ(page.itemNamed(u("pageNumber"))->text(), u("第1页"));
    // The stored 356.5 is printed with exactly two decimals.
    EXPECT_EQ(page.itemNamed(u("spje"))->text(), u("356.50"));
}

TEST_F(ClaimSheetTest, TextsFollowThePrintoutTablesAndTheSignIn)
{
    openClaims();
    const report::PreparedReport first = sheetOfCurrentClaim();
    EXPECT_EQ(textOf(first, "dyr"), u("张明"));
    // Server date 20260918 becomes year, zero-padded month and day with their Chinese units.
    EXPECT_EQ(textOf(first, "dyrq"), u("2026年09月18日"));
    // Phone 13900001111 is replaced by eight asterisks, whatever its length.
    EXPECT_EQ(textOf(first, "yhdhText"), u("********"));
    EXPECT_EQ(textOf(first, "yhmc"), u("李强"));
    // The padded memo is trimmed and then given one leading space.
    EXPECT_EQ(textOf(first, "Memo1"), u(" 发动机漏油，拆检发现油封老化"));
    EXPECT_EQ(textOf(first, "Memo2"), u(" 更换油封"));

    struct Case
    {
        const char *zt, *splb, *clyt, *gzbz;
        const char *state, *claimType, *vehicleUse, *tracking;
    };
    // Each row rewrites the second claim's codes. An empty expected text means the code has no
    // mapping: state 7 and vehicle use 9 print nothing, an empty claim type prints 正常索赔, and only
    // tracking flag "1" prints 已跟踪, while "" and "0" both print 未跟踪.
    const Case cases[] = {
        { "3", "", "1", "1", "已审件", "正常索赔", "出租", "已跟踪" },
        { "1", "2", "3", "", "未审单", "备件索赔", "公务", "未跟踪" },
        { "4", "4", "9", "0", "已结算", "", "", "未跟踪" },
        { "7", "3", "", "", "", "特殊索赔", "", "未跟踪" },
    };
    for (const Case &row : cases) {
        m_server.execute(u("update gzd set zt = ?, splb = ?, clyt = ?, gzbz = ? "
                           "where sqdh = '202609012'"),
            { u(row.zt), u(row.splb), u(row.clyt), u(row.gzbz) });
        // The dataset holds fetched rows, so it is closed and reopened to see the server-side
        // update.
        m_dm.CDS_spcx->close();
        openClaims();
        m_dm.CDS_spcx->next();
        const report::PreparedReport prepared = sheetOfCurrentClaim();
        EXPECT_EQ(textOf(prepared, "ztText"), u(row.state)) << row.zt;
        EXPECT_EQ(textOf(prepared, "splbText"), u(row.claimType)) << row.splb;
        EXPECT_EQ(textOf(prepared, "clytText"), u(row.vehicleUse)) << row.clyt;
        EXPECT_EQ(textOf(prepared, "gzbzText"), u(row.tracking)) << row.gzbz;
    }
}

TEST_F(ClaimSheetTest, RefilledMemoBlocksHoldOnlyTheCurrentClaim)
{
    openClaims();
    // The first fill loads the memos of 202609011. The second, on a claim without memos, must show
    // only the single leading space, not the earlier text.
    sheetOfCurrentClaim();
    m_dm.CDS_spcx->next();
    const report::PreparedReport second = sheetOfCurrentClaim();
    EXPECT_EQ(textOf(second, "Memo1"), u(" "));
    EXPECT_EQ(textOf(second, "Memo2"), u(" "));
    EXPECT_EQ(textOf(second, "sqdh"), u("202609012"));
}

TEST_F(ClaimSheetTest, PdfOfAClaimHoldsItsKeyTexts)
{
    openClaims();
    const QString path = testfolders::freshFolder(u("claimsheet")) + u("/claim.pdf");
    ASSERT_TRUE(report::writePdf(sheetOfCurrentClaim(), path, u("索赔单")));
    // pdftotext with "-" writes the layout text to standard output, which tooloutput::run returns.
    const QString text = tooloutput::run(u("pdftotext"), { u("-layout"), path, u("-") });
    for (const char *expected : { "索赔单", "打印日期：", "2026年09月18日", "武汉一站", "202609011",
             "********", "已审件", "已跟踪", "客户/车辆信息", "发动机漏油", "打印人：", "张明",
             "第1页", "二级配套厂：_______________" })
        EXPECT_TRUE(text.contains(u(expected))) << expected << "\n" << text.toStdString();
    // The masked phone number must not reach the PDF in any form.
    EXPECT_FALSE(text.contains(u("13900001111")));
}

} // namespace
