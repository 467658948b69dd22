/*
 * Drives the claim analysis window end to end against a seeded claim server. Each test opens
 * Tcountanalyzef, answers its Tfilterf dialog through a DialogScript, then reads the CDS_analy
 * dataset, the Label1 summary and shared globals such as AnalysisCondition. Helpers pick a
 * dimension radio button, type into named dialog fields and flatten the result rows to short
 * strings, so each expectation is a plain list. Drill-downs and charts are checked the same way: a
 * modal Tspfxcxf or Tchatf is scripted before the toolbar button that raises it, and the script
 * inspects and closes it.
 */
#include "claims/analysischart.h"
#include "claims/analysisclaimswindow.h"
#include "claims/analysisdialog.h"
#include "claims/analysisstate.h"
#include "claims/analysiswindow.h"
#include "claims/mileagebandswindow.h"
#include "tests/claims/claimserverfixture.h"

#include "core/shell/shellstate.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datagrid.h"

#include <QAbstractSeries>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

namespace {

// Literals are UTF-8 source text, so every Chinese string goes through fromUtf8 before it reaches
// Qt.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Values of one gzd row, bound in SetUp in column order; the defaulted trailing fields make a
// claim counted unless a case overrides zt, shbz or bjzzcdm.
struct AnalysisClaim
{
    const char *fwzh;
    const char *sqdh;
    const char *clh;
    const char *gzlbdm;
    const char *gzfzh;
    const char *cx;
    const char *xh;
    const char *lzrq;
    const char *xlrq;
    int xslc;
    const char *scrq;
    const char *zt = "2";
    const char *shbz = "";
    const char *bjzzcdm = "100856";
};

// Four counted claims of two stations, series, models and parts, over two fault groups that
// share a code; a rejected claim, a new one and another supplier's are never counted.
class AnalysisWindowTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        // Code 01 has the name 漏油 in two groups: a claim still counts once.
        run("insert into gzlb (gzlbdm, fzh, gzlbmc) values ('01', 'G3', '漏油')");
        run("insert into clk (clh, clmc) values ('P1', '制动器'), ('P2', '水泵')");
        run("insert into xhk (xh, gszzc2) values ('TV1', '一厂'), ('TV2', '二厂')");
        // Bands of 000000 are used when the supplier has none of its own;
        // OwnBandsAndTheDrillDownUpToABand adds bands for 100856.
        run("insert into xslc_ptc (bjzzcdm, bh, xslc) values ('000000', 1, 10000), "
            "('000000', 2, 50000), ('000000', 3, 100000)");
        // The month dimension reads yfs, which is why AFailedQueryKeepsTheDialogOpen drops it to
        // make that query fail.
        run("insert into yfs (yfs) values (1), (2), (3), (4), (5), (6)");
        // Counted are 202601001 to 202601004 with zt 2, 3 and 4; 005 is rejected by shbz, 006 has
        // zt 1 below the lowest state and 007 belongs to supplier 100931.
        const AnalysisClaim claims[] = {
            { "F001", "202601001", "P1", "01", "G1", "锐途", "TV1", "20250101", "20250301", 8000,
                "20241201" },
            { "F001", "202601002", "P1", "02", "G1", "锐途", "TV1", "20250101", "20250601", 45000,
                "20250201", "3" },
            { "F002", "202601003", "P2", "01", "G2", "锐行", "TV2", "", "20250701", 300000,
                "20241201", "4" },
            { "F002", "202601004", "P1", "01", "G1", "锐行", "TV2", "20250101", "20250115", 60000,
                "20250301" },
            { "F001", "202601005", "P1", "01", "G1", "锐途", "TV1", "20250101", "20250301", 8000,
                "20241201", "2", "×" },
            { "F001", "202601006", "P1", "01", "G1", "锐途", "TV1", "20250101", "20250301", 8000,
                "20241201", "1" },
            { "F001", "202601007", "P1", "01", "G1", "锐途", "TV1", "20250101", "20250301", 8000,
                "20241201", "2", "", "100931" },
        };
        for (const AnalysisClaim &c : claims) {
            // spje and spjebjc are fixed at 100 and 80 for every claim; the rest binds by
            // position, so the braced list must follow the column list.
            m_server.execute(
                QStringLiteral("insert into gzd (fwzh, sqdh, clh, gzlbdm, gzfzh, cx, xh, lzrq, "
                               "xlrq, xslc, scrq, zt, shbz, bjzzcdm, spje, spjebjc) values (?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 100, 80)"),
                { u(c.fwzh), u(c.sqdh), u(c.clh), u(c.gzlbdm), u(c.gzfzh), u(c.cx), u(c.xh),
                    u(c.lzrq), u(c.xlrq), c.xslc, u(c.scrq), u(c.zt), u(c.shbz), u(c.bjzzcdm) });
        }
    }

    void TearDown() override
    {
        // Tests that close the window themselves reset m_window, so it is not closed a second time
        // here.
        if (m_window)
            m_window->close();
        ClaimServerTest::TearDown();
    }

    using Fill = std::function<void(Tfilterf &)>;

    // As the tests show, button 1 gives the default part and fault rows, 2 series, 3 months, 4
    // mileage bands, 5 production months, 6 regions and 7 parts.
    static Fill dimension(int button)
    {
        return [button](Tfilterf &dialog) {
            dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(button))
                ->setChecked(true);
        };
    }

    // Opens the window, whose dialog comes at once, filled and confirmed.
    void open(Fill fill = {})
    {
        // The window raises its filter dialog as soon as it is shown, so the script must be
        // registered before show; waitForDialog then lets it run.
        m_window = new Tcountanalyzef(m_dm);
        DialogScript script;
        script.expectModal<Tfilterf>([fill](Tfilterf &dialog) {
            if (fill)
                fill(dialog);
            dialog.BitBtn1Click();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        });
        m_window->show();
        waitForDialog(script);
    }

    void analyse(Fill fill)
    {
        DialogScript script;
        script.expectModal<Tfilterf>([fill](Tfilterf &dialog) {
            fill(dialog);
            dialog.BitBtn1Click();
        });
        // The dialog is modal, so the script has confirmed it by the time this call returns and
        // the rows can be read right after.
        m_window->ToolButton1Click();
    }

    // Each row as its first column (as shown), its second when it has a name column, and 频次.
    QStringList rows() const
    {
        // The count field sits at index 2 only when the dimension has a code and a name column:
        // part P1 with fault 漏油 and count 2 gives "P1/漏油=2", while a series row with the count at
        // index 1 gives "锐途=2".
        ClientDataSet &rows = *m_dm.CDS_analy;
        QStringList texts;
        const int count = rows.fieldByName(u("频次"))->index();
        for (int row = 0; row < rows.recordCount(); ++row) {
            QString text = rows.displayTextAt(row, 0);
            if (count == 2)
                text += u("/") + rows.displayTextAt(row, 1);
            texts.append(text + u("=") + rows.displayTextAt(row, count));
        }
        return texts;
    }

    QString summary() const { return m_window->findChild<QLabel *>(u("Label1"))->text(); }

    static void setText(Tfilterf &dialog, const char *name, const char *text)
    {
        QWidget *field = dialog.findChild<QWidget *>(QString::fromLatin1(name));
        // The name must belong to an editable combo box or a line edit; the cast result is
        // dereferenced without a check.
        if (auto *combo = qobject_cast<QComboBox *>(field))
            combo->setEditText(u(text));
        else
            qobject_cast<QLineEdit *>(field)->setText(u(text));
    }

    Tcountanalyzef *m_window = nullptr;
};

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(u(item));
    return list;
}

TEST_F(AnalysisWindowTest, DefaultDimensionCountsEveryClaimOfTheSupplierByPartAndFault)
{
    open();
    // ClaimAnalysisOpen is a shared flag that reads "1" while the window is open and goes back to
    // "0" when it closes.
    EXPECT_EQ(ClaimAnalysisOpen, u("1"));
    EXPECT_EQ(m_window->windowTitle(), u("【索赔分析】"));
    // P1 with fault 漏油 counts 001 and 004; three rows over four claims give the summary below.
    EXPECT_EQ(rows(), texts({ "P1/漏油=2", "P1/异响=1", "P2/渗水=1" }));
    EXPECT_EQ(summary(), u("共计<3>条，<4>次"));
    EXPECT_EQ(AnalysisTitle, u("故障统计表"));
    EXPECT_EQ(AnalysisDimension, u("故障名称"));
    // With nothing typed, the condition holds only the shbz and jjbz exclusions and ends in "and "
    // so more text can follow.
    EXPECT_EQ(AnalysisCondition, u("gzd.shbz<>'×' and gzd.jjbz<>'×' and "));
    DataGrid *grid = m_window->grid();
    // The amount column is hidden in this dimension while its field keeps a display width of 15.
    EXPECT_FALSE(grid->isColumnVisible(grid->columnOf(u("金额"))));
    EXPECT_EQ(grid->columnEntry(1)->titleAlignment, Qt::AlignCenter);
    EXPECT_EQ(grid->columnEntry(2)->titleAlignment, Qt::AlignCenter);
    EXPECT_EQ(m_dm.CDS_analy->fieldByName(u("金额"))->displayWidth(), 15);
    m_window->close();
    // Reset so TearDown does not close the window again.
    m_window = nullptr;
    EXPECT_EQ(ClaimAnalysisOpen, u("0"));
    EXPECT_FALSE(m_dm.CDS_analy->isActive());
}

TEST_F(AnalysisWindowTest, EachDimensionShowsItsRows)
{
    // Months and mileage bands count cumulatively: band 10000 holds 8000 km, 50000 adds 45000 km
    // for 2, and 100000 adds 60000 and 300000 km for 4. Production months are not cumulative, and
    // the empty month 2025.01 still shows with 0.
    const struct
    {
        int button;
        QStringList rows;
        const char *summary;
    } cases[] = {
        { 2, texts({ "锐途=2", "锐行=2" }), "共计<2>条，<4>次" },
        // Months 0 (no sale date, sale after the repair) count in every row; the run of 4
        // before the last row shrinks to its first row.
        { 3, texts({ "1=3", "2=3", "3=3", "4=4", "6=4" }), "共计<5>条，<4>次" },
        // The supplier has no bands: those of 000000; 300000 km counts in the top band.
        { 4, texts({ "10000=1", "50000=2", "100000=4" }), "共计<3>条，<4>次" },
        { 5, texts({ "2024.12=2", "2025.01=0", "2025.02=1", "2025.03=1" }), "共计<4>条，<4>次" },
        { 6, texts({ "广东=2", "湖北=2" }), "共计<2>条，<4>次" },
        { 7, texts({ "P1/制动器=3", "P2/水泵=1" }), "共计<2>条，<4>次" },
    };
    open();
    // One window serves every case, so each analysis must replace the rows of the one before.
    for (const auto &c : cases) {
        analyse(dimension(c.button));
        EXPECT_EQ(rows(), c.rows) << c.button;
        EXPECT_EQ(summary(), u(c.summary)) << c.button;
    }
}

TEST_F(AnalysisWindowTest, ConditionsOnJoinedTablesCountEachClaimOnce)
{
    // Filtering on fault category 漏油 joins gzlb, and P1 still counts 2, the same as without the
    // filter.
    open([](Tfilterf &dialog) { setText(dialog, "ComboBox1", "漏油"); });
    EXPECT_EQ(rows(), texts({ "P1/漏油=2" }));
    analyse([](Tfilterf &dialog) {
        dimension(7)(dialog);
        setText(dialog, "ComboBox1", "漏油");
    });
    EXPECT_EQ(rows(), texts({ "P1/制动器=2" }));
    analyse([](Tfilterf &dialog) {
        dimension(6)(dialog);
        // The region filter joins fwzk and the ComboBox6 filter joins xhk, so both tables are
        // listed in AnalysisExtraTables.
        setText(dialog, "ComboBox3", "湖北");
        setText(dialog, "ComboBox6", "一厂");
    });
    EXPECT_EQ(rows(), texts({ "湖北=2" }));
    EXPECT_EQ(AnalysisExtraTables, u(",fwzk,xhk "));
    analyse([](Tfilterf &dialog) {
        dimension(2)(dialog);
        // No claim of a 广东 station has a model of 一厂, so no rows remain and the summary label is
        // cleared rather than reading zero.
        setText(dialog, "ComboBox3", "广东");
        setText(dialog, "ComboBox6", "一厂");
    });
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(summary().isEmpty());
    // A claim number typed exactly is within the range.
    analyse([](Tfilterf &dialog) {
        dimension(7)(dialog);
        setText(dialog, "Edit3", "202601002");
        setText(dialog, "Edit4", "202601003");
    });
    EXPECT_EQ(rows(), texts({ "P1/制动器=1", "P2/水泵=1" }));
}

TEST_F(AnalysisWindowTest, OwnBandsAndTheDrillDownUpToABand)
{
    // Supplier 100856 now has bands of its own at 50000 and 60000, used instead of the 000000
    // bands; 8000 and 45000 km fall under 50000, and the 60000 row adds 60000 and 300000 km.
    run("insert into xslc_ptc (bjzzcdm, bh, xslc) values ('100856', 1, 50000), "
        "('100856', 2, 60000)");
    open(dimension(4));
    EXPECT_EQ(rows(), texts({ "50000=2", "60000=4" }));
    // The drill-down reads the current record, here the 50000 band, and lists every claim up to
    // that mileage.
    m_dm.CDS_analy->first();
    DialogScript script;
    script.expectModal<Tspfxcxf>([this](Tspfxcxf &list) {
        EXPECT_EQ(list.windowTitle(), u("共检索到【2】条索赔信息！"));
        EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx), texts({ "202601001", "202601002" }));
        list.close();
    });
    // The list is modal, so the script runs and closes it inside this call.
    m_window->ToolButton3Click();
    // Closing the list closes the claim dataset.
    EXPECT_FALSE(m_dm.CDS_spcx->isActive());
}

TEST_F(AnalysisWindowTest, DrillDownOfEachKindOfRow)
{
    const struct
    {
        int button;
        int row;
        QStringList claims;
    } cases[] = {
        { 1, 0, texts({ "202601001", "202601004" }) }, // P1 漏油
        { 3, 0, texts({ "202601001", "202601003", "202601004" }) }, // up to 1 month
        { 5, 1, {} }, // the inserted month 2025.01
        { 5, 0, texts({ "202601001", "202601003" }) },
        { 6, 1, texts({ "202601001", "202601002" }) }, // 湖北
    };
    open();
    for (const auto &c : cases) {
        analyse(dimension(c.button));
        // setRecNo counts records from 1, while the case rows count from 0.
        m_dm.CDS_analy->setRecNo(c.row + 1);
        DialogScript script;
        script.expectModal<Tspfxcxf>([&](Tspfxcxf &list) {
            QStringList numbers = claimNumbers(*m_dm.CDS_spcx);
            // Sorted so the comparison does not depend on the order in which the list returns its
            // rows.
            numbers.sort();
            EXPECT_EQ(numbers, c.claims) << c.button;
            list.close();
        });
        m_window->ToolButton3Click();
    }
}

TEST_F(AnalysisWindowTest, TheRowsKeepTheirDimensionWhenALaterDialogIsCancelled)
{
    open(dimension(2));
    DialogScript script;
    // BitBtn2 cancels: the condition is cleared, but the series rows stay and the drill-down still
    // treats them as series rows.
    script.expectModal<Tfilterf>([](Tfilterf &dialog) { dialog.BitBtn2Click(); });
    m_window->ToolButton1Click();
    EXPECT_TRUE(AnalysisCondition.isEmpty());
    EXPECT_EQ(rows(), texts({ "锐途=2", "锐行=2" }));

    // A mouse move over the grid sets a tooltip chosen by the dimension of the rows shown.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(m_window->grid()->viewport(), &move);
    EXPECT_EQ(m_window->grid()->toolTip(), u("双击鼠标看该车系对应的车型统计信息"));

    m_dm.CDS_analy->first();
    script.expectModal<Tspfxcxf>([this](Tspfxcxf &list) {
        EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx), texts({ "202601001", "202601002" }));
        list.close();
    });
    m_window->ToolButton3Click();
}

TEST_F(AnalysisWindowTest, AFailedQueryKeepsTheDialogOpen)
{
    open();
    run("drop table yfs");
    DialogScript script;
    script.expectModal<Tfilterf>([](Tfilterf &dialog) {
        dimension(3)(dialog);
        dialog.BitBtn1Click();
        // The failed query leaves the dialog open and not accepted; only cancelling it ends the
        // modal loop.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        dialog.BitBtn2Click();
    });
    // The server error text is reported as a message while the dialog is still up.
    script.expectMessage().withText(u("no such table: yfs"));
    m_window->ToolButton1Click();
    // No result is recorded and the summary stays empty after the failure.
    EXPECT_FALSE(m_window->result().has_value());
    EXPECT_TRUE(summary().isEmpty());
}

TEST_F(AnalysisWindowTest, ChartNeedsTwoRowsAndExportNeedsItsRight)
{
    open([](Tfilterf &dialog) {
        dimension(7)(dialog);
        // Only part P2 matches, so the analysis has a single row.
        setText(dialog, "ComboBox5", "P2");
    });
    DialogScript script;
    script.expectMessage()
        .withTitle(u("提示"))
        .withIcon(DialogIcon::Warning)
        .withText(u("当前记录少于2,不能做图表分析！"));
    m_window->ToolButton2Click();

    // Clearing the last flag of OperatorRights takes away the right that export checks.
    signInState().OperatorRights = u("11111110");
    script.expectMessage().withTitle(u("警告")).withText(u("你无权执行该操作，请与管理员联系！"));
    m_window->ToolButton4Click();
}

TEST_F(AnalysisWindowTest, ChartShowsTheRowsOfTheLastAnalysis)
{
    open(dimension(2));
    DialogScript script;
    // The chart takes its title from the series dimension and opens as a bar chart with an active
    // bar series.
    script.expectModal<Tchatf>([](Tchatf &chart) {
        EXPECT_EQ(chart.windowTitle(), u("车系统计表"));
        EXPECT_EQ(chart.kind(), ChartKind::Bar);
        ASSERT_NE(chart.activeSeries(), nullptr);
        EXPECT_EQ(chart.activeSeries()->type(), QAbstractSeries::SeriesTypeBar);
        chart.reject();
        // Rejecting the chart leaves no label column selected.
        EXPECT_TRUE(chart.labelColumn().isEmpty());
    });
    m_window->ToolButton2Click();
}

} // namespace
