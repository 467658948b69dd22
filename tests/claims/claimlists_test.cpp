#include "claims/analysisclaimswindow.h"
#include "claims/claimquerystate.h"
#include "claims/claimquerywindow.h"
#include "claims/claimstatisticswindow.h"
#include "claims/claimwindows.h"
#include "tests/claims/claimserverfixture.h"
#include "tests/support/testfolders.h"

#include "core/shell/windowregistry.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datagrid.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class ClaimListsTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        addClaim({ .fwzh = u("F001"), .sqdh = u("202609021"), .clyt = u("2") });
        addClaim({ .fwzh = u("F001"), .sqdh = u("202609022"), .zt = u("1") });
        addClaim({ .fwzh = u("F002"), .sqdh = u("202609023"), .clh = u("P2"), .zt = u("3") });
        addClaim({ .fwzh = u("F002"), .sqdh = u("202609024"), .shbz = u("×") });
    }

    void TearDown() override
    {
        WindowRegistry::unregisterFactory(QStringLiteral("Tspcxf"));
        ClaimServerTest::TearDown();
    }

    void openClaims(const char *sql)
    {
        m_dm.CDS_spcx->close();
        m_dm.CDS_spcx->setCommandText(u(sql));
        m_dm.CDS_spcx->open();
    }
};

TEST_F(ClaimListsTest, StatisticsAfterCancelCountEveryUnrejectedClaimOfTheSupplier)
{
    // 取消 leaves no conditions, so even the claims of state 1 are counted.
    ClaimQueryCondition.clear();
    Tspcxtjf *statistics = showPartStatistics(m_dm, nullptr);
    EXPECT_TRUE(statistics->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(statistics->windowTitle(), u("共【2】条零件记录！"));
    ClientDataSet &counts = *m_dm.CDS_sptj;
    counts.first();
    EXPECT_EQ(counts.fieldByName(u("材料号"))->asString(), u("P1"));
    EXPECT_EQ(counts.fieldByName(u("累计次数"))->asInteger(), 2);
    EXPECT_EQ(statistics->grid()->toolTip(), u("双击打开，右键导出到Excel"));
    statistics->close();
}

TEST_F(ClaimListsTest, StatisticsExportAsksForTheNameAndKeepsTheValues)
{
    Tspcxtjf *statistics = showPartStatistics(m_dm, nullptr);
    ASSERT_EQ(statistics->popupMenu()->actions().size(), 1);
    EXPECT_EQ(statistics->popupMenu()->actions().first()->text(), u("导出为Excel文档... ..."));
    const QString file = testfolders::freshFolder(QStringLiteral("statistics")) + u("/parts.xlsx");
    {
        DialogScript script;
        script.expectSaveFile(file);
        script.expectMessage().withTitle(u("提示")).withText(file + u("文件保存成功！"));
        statistics->popupMenu()->actions().first()->trigger();
    }
    EXPECT_TRUE(QFile::exists(file));
    {
        // The name is asked first; with the statistics closed nothing is written.
        m_dm.CDS_sptj->close();
        const QString closed = QFileInfo(file).absolutePath() + u("/closed.xlsx");
        DialogScript script;
        script.expectSaveFile(closed);
        statistics->popupMenu()->actions().first()->trigger();
        EXPECT_FALSE(QFile::exists(closed));
    }
    statistics->close();
}

TEST_F(ClaimListsTest, AnalysisListPaintsItsColumnsAndClosesTheClaimDataset)
{
    openClaims("select gzd.*, bzk.clmc from gzd left join bzk on gzd.clh=bzk.clh order by sqdh");
    auto *list = new Tspfxcxf(m_dm);
    EXPECT_EQ(list->windowTitle(), u("索赔单"));
    DataGrid *grid = list->grid();
    EXPECT_EQ(grid->columnTitle(grid->columnOf(u("ssjdm"))), u("故障件号"));
    EXPECT_EQ(grid->columnOf(u("bcf")), -1);
    EXPECT_EQ(grid->columnTitle(grid->columnOf(u("yfbjc"))), u("运费"));
    EXPECT_EQ(grid->cellLook(0, grid->columnOf(u("clyt"))).text, u("个人"));
    EXPECT_EQ(grid->cellLook(1, grid->columnOf(u("zt"))).text, u("未审单"));
    list->show();
    list->close();
    EXPECT_FALSE(m_dm.CDS_spcx->isActive());
}

TEST_F(ClaimListsTest, AnalysisListOnNoRowsSaysSo)
{
    openClaims("select * from gzd where sqdh='none'");
    Tspfxcxf list(m_dm);
    DialogScript script;
    script.expectMessage()
        .withTitle(u("提示"))
        .withIcon(DialogIcon::Warning)
        .withText(u("当前没有记录！"));
    list.DBGrid1DblClick();
}

TEST_F(ClaimListsTest, OpeningAClaimLoadsItsLinesAndPassesItsState)
{
    registerClaimWindows(m_dm);
    WindowArguments received;
    WindowRegistry::registerFactory(
        QStringLiteral("Tspcxf"), [&received](const WindowArguments &arguments) -> QWidget * {
            received = arguments;
            return new QDialog;
        });
    auto *window
        = qobject_cast<Tcountqurryf *>(WindowRegistry::create(QStringLiteral("Tcountqurryf")));
    ASSERT_NE(window, nullptr);
    openClaims("select * from gzd where sqdh='202609023'");
    window->show();
    DialogScript script;
    script.expectModal([](QDialog &detail) { detail.accept(); });
    window->ToolButton2Click();
    EXPECT_EQ(received.texts, QStringList { u("已审件") });
    EXPECT_EQ(m_dm.CDS_gs->param(u("fwzh")).toString(), u("F002"));
    EXPECT_EQ(m_dm.CDS_cl->param(u("sqdh")).toString(), u("202609023"));
    EXPECT_TRUE(m_dm.CDS_gs->isActive());
    window->close();
    WindowRegistry::unregisterFactory(QStringLiteral("Tcountqurryf"));
    WindowRegistry::unregisterFactory(QStringLiteral("Tspfxcxf"));
}

} // namespace
