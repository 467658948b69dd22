#include "claims/claimfilterdialog.h"
#include "claims/claimquerywindow.h"
#include "claims/claimstatisticswindow.h"
#include "claims/partclaimswindow.h"
#include "tests/claims/claimserverfixture.h"
#include "tests/support/heldconnection.h"
#include "tests/support/testfolders.h"

#include "core/shell/shellstate.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/report/reportpainter.h"
#include "platform/text/gbk.h"
#include "platform/widgets/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Points a dataset at a connection that holds its search's reply back, and asks `whileHeld` on
// the test's thread, every few milliseconds while the reply is held, until it answers true; the
// reply then comes. The dataset gets its own connection back at the end.
class HeldSearch
{
public:
    HeldSearch(ClientDataSet &dataSet, RemoteConnection &server, std::function<bool()> whileHeld)
        : m_dataSet(dataSet)
        , m_server(server)
        , m_held(server)
    {
        m_dataSet.setConnection(&m_held);
        QObject::connect(&m_ticks, &QTimer::timeout, [this, whileHeld = std::move(whileHeld)] {
            if (m_held.holding() && whileHeld())
                m_held.release();
        });
        m_ticks.start(5);
    }
    ~HeldSearch()
    {
        m_ticks.stop();
        m_dataSet.setConnection(&m_server);
    }
    HeldSearch(const HeldSearch &) = delete;
    HeldSearch &operator=(const HeldSearch &) = delete;

private:
    ClientDataSet &m_dataSet;
    RemoteConnection &m_server;
    HeldConnection m_held;
    QTimer m_ticks;
};

class ClaimQueryWindowTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        addClaim({ .fwzh = u("F001"),
            .sqdh = u("202609011"),
            .clyt = u("2"),
            .gzbz = u("1"),
            .gzlbdm = u("01"),
            .gzfzh = u("G1") });
        addClaim({ .fwzh = u("F001"), .sqdh = u("202609012"), .clh = u("P2") });
        addClaim({ .fwzh = u("F002"), .sqdh = u("202609013"), .zt = u("3"), .clyt = u("1") });
        addClaim({ .fwzh = u("F002"), .sqdh = u("202609014"), .zt = u("4") });
        addClaim({ .fwzh = u("F002"), .sqdh = u("202609016"), .clh = u("P3") }); // not catalogued
        addClaim({ .fwzh = u("F001"), .sqdh = u("202609015"), .zt = u("1") });
        m_window = new Tcountqurryf(m_dm);
        m_window->show();
    }

    void TearDown() override
    {
        if (m_window)
            m_window->close();
        ClaimServerTest::TearDown();
    }

    // 检索 with the conditions the function sets, confirmed.
    void search(std::function<void(Tspfilterf &)> fill = {})
    {
        DialogScript script;
        script.expectModal<Tspfilterf>([fill](Tspfilterf &dialog) {
            if (fill)
                fill(dialog);
            dialog.BitBtn1Click();
        });
        m_window->ToolButton1Click();
    }

    QString label() const
    {
        return m_window->findChild<QLabel *>(QStringLiteral("Label1"))->text();
    }
    QLineEdit *edit(const char *name) const
    {
        return m_window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // The statistics window 统计 opened last.
    static Tspcxtjf *statisticsWindow()
    {
        Tspcxtjf *found = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *statistics = qobject_cast<Tspcxtjf *>(window);
                statistics && statistics->isVisible())
                found = statistics;
        }
        return found;
    }

    QPointer<Tcountqurryf> m_window;
};

TEST_F(ClaimQueryWindowTest, TabsFilterByStateAndCountWhatTheyShow)
{
    EXPECT_EQ(m_window->windowTitle(), u("【索赔查询】"));
    EXPECT_EQ(ClaimQueryOpen, u("1"));
    search();
    EXPECT_EQ(label(), u("共检索到【5】条索赔信息！"));
    EXPECT_EQ(edit("Edit2")->text(), u("5"));

    auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    const std::pair<int, const char *> cases[] = {
        { 1, "共检索到【0】条索赔信息！" },
        { 2, "共检索到【3】条索赔信息！" },
        { 3, "共检索到【1】条索赔信息！" },
        { 4, "共检索到【1】条索赔信息！" },
        { 0, "共检索到【5】条索赔信息！" },
    };
    for (const auto &[tab, count] : cases) {
        tabs->setCurrentIndex(tab);
        EXPECT_EQ(label(), u(count)) << tab;
        EXPECT_EQ(m_window->grid(tab + 1)->model()->rowCount(), m_dm.CDS_spcx->recordCount());
    }
    EXPECT_EQ(tabs->tabText(0), u(" 所有"));
    EXPECT_EQ(m_window->grid(1)->columnTitle(m_window->grid(1)->columnCount() - 1), u("是否救援"));
    EXPECT_EQ(m_window->grid(2)->fieldNameAt(m_window->grid(2)->columnCount() - 1), u("jybz"));
}

TEST_F(ClaimQueryWindowTest, StateTextsArePaintedOverTheBlankedCodes)
{
    search();
    DataGrid *grid = m_window->grid(1);
    const int row = 0; // 202609011, first by station and claim number
    ASSERT_EQ(claimNumbers(*m_dm.CDS_spcx).value(row), u("202609011"));
    struct CellCase
    {
        const char *field;
        const char *text;
        QColor color;
    };
    const CellCase cases[] = {
        { "zt", "已审单", QColor(255, 0, 0) },
        { "gzbz", "已跟踪", QColor(255, 0, 0) },
    };
    for (const CellCase &c : cases) {
        const CellLook look = grid->cellLook(row, grid->columnOf(u(c.field)));
        EXPECT_EQ(look.text, u(c.text)) << c.field;
        EXPECT_EQ(look.color, c.color) << c.field;
        EXPECT_EQ(look.textOffset, QPoint(10, 3)) << c.field;
    }
    // The second claim has no tracking mark; the vehicle use shows as its description column.
    EXPECT_TRUE(grid->cellLook(1, grid->columnOf(u("gzbz"))).text.isEmpty());
    EXPECT_EQ(grid->cellLook(row, grid->columnOf(u("clytms"))).text, u("个人"));
    EXPECT_EQ(grid->cellLook(2, grid->columnOf(u("zt"))).text, u("已审件"));
}

TEST_F(ClaimQueryWindowTest, TitleClicksSortAscendingThenDescending)
{
    search();
    DataGrid *grid = m_window->grid(1);
    const int column = grid->columnOf(u("sqdh"));
    emit grid->titleClicked(column, u("sqdh"));
    EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx),
        (QStringList {
            u("202609011"), u("202609012"), u("202609013"), u("202609014"), u("202609016") }));
    emit grid->titleClicked(column, u("sqdh"));
    EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx).first(), u("202609016"));
    emit grid->titleClicked(column, u("sqdh"));
    EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx).first(), u("202609011"));
}

TEST_F(ClaimQueryWindowTest, ExportNeedsRightEightAndWritesThePaintedStates)
{
    search();
    {
        signInState().OperatorRights = u("11111110111111111");
        DialogScript script;
        script.expectMessage().withTitle(u("警告")).withText(
            u("你无权执行该操作，请与管理员联系！"));
        m_window->ToolButton4Click();
    }
    signInState().OperatorRights = u("11111111111111111");
    const QString file = testfolders::freshFolder(QStringLiteral("claimexport")) + u("/claims.txt");
    {
        DialogScript script;
        script.expectSaveFile(file);
        script.expectMessage().withText(u("文件【") + file + u("】保存成功！"));
        // The state tabs change the rows, never the columns: the " 所有" grid is exported.
        m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        m_window->ToolButton4Click();
        ASSERT_FALSE(script.calls().isEmpty());
        EXPECT_EQ(script.calls().first().file.fileName, u("索赔查询"));
    }
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString content = text::fromGbk(written.readAll());
    EXPECT_TRUE(content.contains(u("是否救援")));
    EXPECT_TRUE(content.contains(u("已审件")));
    EXPECT_FALSE(content.contains(u("已审单")));
}

TEST_F(ClaimQueryWindowTest, BatchPrintChecksRightQuestionAndStartRow)
{
    search();
    {
        signInState().OperatorRights = u("11111111011111111");
        DialogScript script;
        script.expectMessage().withTitle(u("警告")).withText(
            u("你无权执行该操作，请与管理员联系！"));
        m_window->ToolButton5Click();
    }
    signInState().OperatorRights = u("11111111111111111");
    {
        DialogScript script;
        script.expectMessage(DialogButton::No)
            .withTitle(u("提示"))
            .withIcon(DialogIcon::Question)
            .withText(u("您真的要打印选择的全部索赔单吗？"));
        m_window->ToolButton5Click();
    }
    edit("Edit1")->setText(u("6"));
    {
        DialogScript script;
        script.expectMessage(DialogButton::Yes).withTitle(u("提示"));
        script.expectMessage()
            .withTitle(u("警告"))
            .withIcon(DialogIcon::Warning)
            .withText(u("当前索赔单据的数目小于起始打印行数，请验证您的输入是否正确！"));
        m_window->ToolButton5Click();
    }
    // One sheet from row 3: the batch prints it and stands on the next row.
    const QString sheet = testfolders::freshFolder(u("batchstart")) + u("/sheet.pdf");
    report::setSilentPrinterFactory([&sheet]() {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(sheet);
        return printer;
    });
    edit("Edit1")->setText(u("3"));
    edit("Edit2")->setText(u("1"));
    {
        DialogScript script;
        script.expectMessage(DialogButton::Yes).withTitle(u("提示"));
        m_window->ToolButton5Click();
    }
    report::setSilentPrinterFactory({});
    EXPECT_TRUE(QFileInfo(sheet).size() > 0);
    EXPECT_EQ(m_dm.CDS_spcx->recNo(), 4);
    EXPECT_EQ(edit("Edit1")->text(), u("4"));
}

TEST_F(ClaimQueryWindowTest, BatchFieldsTakeDigitsAndStepWithTheirArrows)
{
    for (const char *edit : { "Edit1", "Edit2" }) {
        QLineEdit *field = this->edit(edit);
        EXPECT_EQ(field->text(), u("1")) << edit;
        field->clear();
        QTest::keyClicks(field, u("1x2"));
        EXPECT_EQ(field->text(), u("12")) << edit;
    }
    auto *arrows = m_window->findChild<QSpinBox *>(QStringLiteral("UpDown1"));
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->minimum(), 1);
    EXPECT_EQ(arrows->maximum(), 10000);
    arrows->stepUp();
    EXPECT_EQ(edit("Edit1")->text(), u("13"));
    EXPECT_EQ(edit("Edit1")->toolTip(), u("空白或者为 0 表示从选择行开始打印"));
}

TEST_F(ClaimQueryWindowTest, OpeningAnEmptyListSaysSo)
{
    search([](Tspfilterf &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("Edit7"))->setText(u("NONE"));
    });
    EXPECT_EQ(label(), u("共检索到【0】条索赔信息！"));
    DialogScript script;
    script.expectMessage()
        .withTitle(u("提示"))
        .withIcon(DialogIcon::Warning)
        .withText(u("当前没有记录！"));
    m_window->ToolButton2Click();
}

TEST_F(ClaimQueryWindowTest, ShowingOverAnOpenListCountsItAndClosingClosesIt)
{
    search();
    m_window->close();
    EXPECT_EQ(ClaimQueryOpen, u("0"));
    EXPECT_FALSE(m_dm.CDS_spcx->isActive());

    m_dm.CDS_spcx->setCommandText(u("select * from gzd where zt='4'"));
    m_dm.CDS_spcx->open();
    m_window = new Tcountqurryf(m_dm);
    m_window->show();
    EXPECT_EQ(label(), u("共检索到【1】条索赔信息！"));
}

TEST_F(ClaimQueryWindowTest, StatisticsCountEachClaimOncePerPart)
{
    search([](Tspfilterf &dialog) {
        dialog.findChild<QComboBox *>(QStringLiteral("ComboBox3"))->setEditText(u("湖北"));
        dialog.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setEditText(u("漏油"));
    });
    EXPECT_EQ(ClaimQueryExtraTables, u(",fwzk,gzlb"));
    EXPECT_EQ(m_dm.CDS_spcx->recordCount(), 1);
    m_window->ToolButton3Click();
    auto *statistics = statisticsWindow();
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->windowTitle(), u("共【1】条零件记录！"));
    ClientDataSet &counts = *m_dm.CDS_sptj;
    ASSERT_EQ(counts.recordCount(), 1);
    EXPECT_EQ(counts.fieldByName(u("材料号"))->asString(), u("P1"));
    EXPECT_EQ(counts.fieldByName(u("材料名称"))->asString(), u("制动器"));
    EXPECT_EQ(counts.fieldByName(u("累计次数"))->asInteger(), 1);
    EXPECT_EQ(counts.fieldByName(u("材料名称"))->displayWidth(), 25);
    statistics->close();
}

TEST_F(ClaimQueryWindowTest, StatisticsAndDrillDownShareTheQueryConditions)
{
    search();
    m_window->ToolButton3Click();
    auto *statistics = statisticsWindow();
    ASSERT_NE(statistics, nullptr);
    // P3 is not catalogued: its claim is not counted.
    EXPECT_EQ(statistics->windowTitle(), u("共【2】条零件记录！"));
    ClientDataSet &counts = *m_dm.CDS_sptj;
    counts.first();
    EXPECT_EQ(counts.fieldByName(u("材料号"))->asString(), u("P1"));
    EXPECT_EQ(counts.fieldByName(u("累计次数"))->asInteger(), 3);

    DialogScript script;
    script.expectModal<Tspcx2f>([this](Tspcx2f &list) {
        EXPECT_EQ(list.windowTitle(), u("共检索到【3】条索赔信息！"));
        EXPECT_EQ(claimNumbers(*m_dm.cds_spcx2),
            (QStringList { u("202609011"), u("202609013"), u("202609014") }));
        DataGrid *grid = list.grid();
        EXPECT_EQ(grid->cellLook(0, grid->columnOf(u("clyt"))).text, u("个人"));
        EXPECT_EQ(grid->cellLook(1, grid->columnOf(u("zt"))).text, u("已审件"));
        list.reject();
    });
    statistics->DBGrid1DblClick();
    statistics->close();
}

TEST_F(ClaimQueryWindowTest, DrillDownOnAPartWithoutClaimsCountsNone)
{
    search();
    m_window->ToolButton3Click();
    auto *statistics = statisticsWindow();
    ASSERT_NE(statistics, nullptr);
    run("delete from gzd where clh='P2'");
    m_dm.CDS_sptj->last();
    DialogScript script;
    script.expectModal<Tspcx2f>([](Tspcx2f &list) {
        EXPECT_EQ(list.windowTitle(), u("共检索到【0】条索赔信息！"));
        list.reject();
    });
    statistics->DBGrid1DblClick();
    statistics->close();
}

// The search waits for the server on a thread of its own: a timer of the window's thread ticks
// while the reply is held back, and the rows go in with the count once it comes.
TEST_F(ClaimQueryWindowTest, TheWindowAnswersWhileASearchWaitsForTheServer)
{
    bool answered = false;
    {
        const HeldSearch held(*m_dm.CDS_spcx, m_dm.SocketConnection1, [&] {
            answered = true;
            return true;
        });
        search();
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(label(), u("共检索到【5】条索赔信息！"));
    EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx).size(), 5);
    // The calculated texts came with the rows.
    m_dm.CDS_spcx->first();
    EXPECT_EQ(m_dm.CDS_spcx->fieldByName(u("splbms"))->asString(), u("正常索赔"));
}

// Closing the condition dialog while the reply is held hides it at once and drops the rows that
// come; the query window stays as it was, and the connection in step for the next request.
TEST_F(ClaimQueryWindowTest, ClosingTheDialogCancelsItsSearch)
{
    bool hiddenAtOnce = false;
    {
        const HeldSearch held(*m_dm.CDS_spcx, m_dm.SocketConnection1, [&] {
            auto *dialog = qobject_cast<Tspfilterf *>(QApplication::activeModalWidget());
            if (!dialog)
                return false;
            dialog->close();
            hiddenAtOnce = !dialog->isVisible();
            return true;
        });
        DialogScript script;
        script.expectModal<Tspfilterf>([](Tspfilterf &dialog) {
            dialog.BitBtn1Click();
            QTRY_VERIFY(!dialog.isVisible());
        });
        m_window->ToolButton1Click();
    }
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_FALSE(m_dm.CDS_spcx->isActive());
    EXPECT_TRUE(label().isEmpty());
    ClientDataSet &next = *m_dm.CDS_tmp;
    next.reopen(u("select count(*) as cs from gzd"));
    EXPECT_EQ(next.fieldByName(u("cs"))->asInteger(), 6);
}

} // namespace
