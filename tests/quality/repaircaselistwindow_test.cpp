#include "quality/qualitywindows.h"
#include "quality/repaircase.h"
#include "quality/repaircaseimporter.h"
#include "quality/repaircaselistwindow.h"
#include "tests/quality/caseworkbook.h"
#include "tests/quality/repaircasefixture.h"
#include "tests/support/testfolders.h"

#include "core/shell/windowregistry.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/dialogs/filefilter.h"
#include "platform/sheet/workbookreader.h"
#include "platform/widgets/datagrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The list over the cases of the fixture; the case window is a stand-in that tells in which
// mode the list opened it.
class RepairCaseListTest : public RepairCaseServerTest
{
protected:
    void SetUp() override
    {
        RepairCaseServerTest::SetUp();
        WindowRegistry::registerFactory(u("Tgzal_yl"), [this](const WindowArguments &arguments) {
            m_modes.append(arguments.texts.value(0));
            auto *window = new QDialog;
            window->setAttribute(Qt::WA_DeleteOnClose);
            return window;
        });
        m_list = std::make_unique<TForm_gzal>(m_dm);
        m_list->show();
    }

    void TearDown() override
    {
        m_list.reset();
        WindowRegistry::unregisterFactory(u("Tgzal_yl"));
        RepairCaseServerTest::TearDown();
    }

    template <typename Widget> Widget *child(const char *name) const
    {
        auto *found = m_list->findChild<Widget *>(u(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QStringList column(ClientDataSet &dataSet, const char *field) const
    {
        QStringList values;
        const int index = dataSet.fieldByName(u(field))->index();
        for (int row = 0; row < dataSet.recordCount(); ++row)
            values.append(dataSet.textAt(row, index));
        return values;
    }

    // The case window opened through 打开 or 新建, closed again at once.
    void openCaseWindow(void (TForm_gzal::*button)())
    {
        DialogScript script;
        script.expectModal([](QDialog &window) { window.close(); });
        (m_list.get()->*button)();
    }

    QStringList m_modes;
    std::unique_ptr<TForm_gzal> m_list;
};

TEST_F(RepairCaseListTest, MenuOpensTheListAsFormGzalStartingOnTheServerMonth)
{
    m_list.reset();
    m_dm.cds_gzal->setCommandText(u("select bh from gzal"));
    m_dm.cds_gzal->open();
    registerQualityWindows(m_dm);
    std::unique_ptr<QWidget> window(WindowRegistry::create(u("TForm_gzal")));
    ASSERT_NE(window, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    EXPECT_EQ(window->windowTitle(), u("【维修案例】"));
    EXPECT_EQ(findForm(u("form_gzal")), window.get());
    EXPECT_EQ(window->findChild<QDateEdit *>(u("rq_dtp"))->date(), QDate(2026, 9, 1));
    EXPECT_EQ(window->findChild<QDateEdit *>(u("rq_dtp2"))->date(), QDate(2026, 9, 18));
    EXPECT_FALSE(window->findChild<QLabel *>(u("row_lbl"))->isVisible());
    EXPECT_FALSE(m_dm.cds_gzal->isActive());
    for (const char *name : { "Tzlxxf_0", "Tpzbgf_0", "Tform_jsyzgl", "Tbjcspssf", "TForm_gzal" })
        WindowRegistry::unregisterFactory(u(name));
}

TEST_F(RepairCaseListTest, SearchFindsTheSuppliersCasesByAnyPartOfTheFaultName)
{
    child<QLineEdit>("Edit1")->setText(u(" 异响 "));
    QTest::keyClick(child<QLineEdit>("Edit1"), Qt::Key_Return);
    EXPECT_EQ(column(*m_dm.cds_gzal, "bh"), (QStringList { u("A010301"), u("A010305") }));
    EXPECT_EQ(child<QLabel>("row_lbl")->text(), u("共查询到【2】条案例"));
    EXPECT_TRUE(child<QLabel>("row_lbl")->isVisible());
    EXPECT_TRUE(m_dm.cds_gzal->fieldByName(u("pic"))->value().isNull());

    child<QLineEdit>("Edit1")->clear();
    child<QCheckBox>("pic_chk")->setChecked(true);
    m_list->SpeedButton4Click();
    EXPECT_EQ(column(*m_dm.cds_gzal, "bh"),
        (QStringList { u("A010301"), u("A010302"), u("A010303"), u("A010305") }));
    EXPECT_EQ(m_dm.cds_gzal->fieldByName(u("pic"))->value().toByteArray(),
        QByteArray("\xff\xd8picture-0"));
    EXPECT_EQ(child<DataGrid>("DBGrid1")->columnOf(u("gzxx")), 5);
}

TEST_F(RepairCaseListTest, OpenViewsTheCurrentCaseAndNewStartsOneOnAnEmptyList)
{
    openCaseWindow(&TForm_gzal::SpeedButton2Click);
    EXPECT_TRUE(m_dm.cds_gzal->isActive());
    EXPECT_TRUE(m_dm.cds_gzal->isEmpty());
    m_list->SpeedButton1Click(); // nothing to open yet
    m_list->SpeedButton4Click();
    openCaseWindow(&TForm_gzal::SpeedButton1Click);
    openCaseWindow(&TForm_gzal::SpeedButton2Click);
    EXPECT_EQ(m_modes, (QStringList { u("xj"), u("yl"), u("xj") }));
    EXPECT_EQ(m_dm.cds_gzal->recordCount(), 4) << "新建 keeps the cases searched";
}

TEST_F(RepairCaseListTest, StatisticsCountEveryDepartmentWithCasesInTheRange)
{
    m_list->SpeedButton3Click();
    EXPECT_EQ(child<QTabWidget>("PageControl1")->currentIndex(), 1);
    ClientDataSet &statistics = *m_dm.CDS_gzaltj;
    EXPECT_EQ(column(statistics, "bmmc"),
        (QStringList { u("恒达电器售后部"), u("华锐制动技术部"), u("华锐制动售后部") }));
    EXPECT_EQ(column(statistics, "num2"), (QStringList { u("0"), u("0"), u("1") }));

    child<QDateEdit>("rq_dtp")->setDate(QDate(2026, 10, 1));
    child<QDateEdit>("rq_dtp2")->setDate(QDate(2026, 10, 31));
    m_list->SpeedButton3Click();
    EXPECT_TRUE(statistics.isActive());
    EXPECT_TRUE(statistics.isEmpty());
}

TEST_F(RepairCaseListTest, ExportWritesTheGridOfTheTabShown)
{
    m_list->SpeedButton3Click();
    const QString file = testfolders::freshFolder(u("repair-case-export")) + u("/统计.xls");
    {
        DialogScript script;
        script.expectSaveFile(file).withTitle(u("导出到Excel"));
        script.expectMessage().withTitle(u("提示")).withText(file + u("文件保存成功！"));
        m_list->SpeedButton7Click();
    }
    QString error;
    const auto rows = sheet::readFirstSheet(file, error);
    ASSERT_TRUE(rows.has_value()) << error.toStdString();
    ASSERT_EQ(rows->size(), 4);
    EXPECT_EQ(rows->at(0).value(0), QVariant(u("上报单位名称")));
    EXPECT_EQ(rows->at(3).value(1), QVariant(2.0));
}

// Import workbooks: the heading, then the 15 columns of a case per row.
class RepairCaseImportTest : public RepairCaseListTest
{
protected:
    static sheet::Row caseRow(const char *number, const QVariant &mileage, const char *fault)
    {
        return caseworkbook::caseRow(u(number), mileage, u(fault));
    }

    QString workbook(const QList<sheet::Row> &rows, bool xlsx = false)
    {
        return caseworkbook::write(rows, xlsx);
    }

    void importWith(const QString &file, const QString &message, DialogIcon icon)
    {
        DialogScript script;
        script.expectOpenFile(file);
        script.expectMessage().withText(message).withIcon(icon);
        m_list->SpeedButton6Click();
    }

    qint64 serverCases() { return stored(u("select count(*) from gzal")).toLongLong(); }
};

TEST_F(RepairCaseImportTest, NewCasesOfEitherWorkbookKindAreStoredConfirmed)
{
    for (const bool xlsx : { false, true }) {
        SCOPED_TRACE(xlsx ? "xlsx" : "xls");
        run("delete from gzal where bh like 'N%'");
        m_list->FormShow();
        const QString file = workbook(
            { caseRow("A010301", 1.0, "已有的案例"), caseRow(" N0001 ", 21560.0, " 制动异响"),
                caseRow("N0002", QVariant(), "ABS故障"), sheet::Row { u("") },
                caseRow("N0003", 1.0, "空行之后") },
            xlsx);
        importWith(file, u("维修案例已成功导入！"), DialogIcon::Information);

        EXPECT_EQ(column(*m_dm.cds_gzal, "bh"), (QStringList { u("N0001"), u("N0002") }));
        EXPECT_EQ(m_dm.cds_gzal->changeCount(), 0);
        const DataPacket stored = m_server.query(
            u("select bh, zt, gzmc, dph, xslc, memo, rq, czydm from gzal where bh like 'N%' "
              "order by bh"));
        ASSERT_EQ(stored.rows.size(), 2);
        EXPECT_EQ(stored.rows[0].values,
            (QVariantList { u("N0001"), u("1"), u(" 制动异响"), u("91234567"), 21560, u("导入"),
                u(""), u("") }));
        EXPECT_EQ(stored.rows[1].values.value(4), 0);
        EXPECT_EQ(this->stored(u("select gzmc from gzal where bh = 'A010301'")), u("前制动异响"));
        EXPECT_TRUE(child<QLabel>("row_lbl")->isVisible());
        // The progress counted three rows checked and two appended, and went away.
        auto *progress = child<QProgressBar>("import_pgb");
        EXPECT_EQ(progress->maximum(), 5);
        EXPECT_EQ(progress->value(), 5);
        EXPECT_FALSE(progress->isVisible());
    }
}

TEST_F(RepairCaseImportTest, TheDialogOpensOnBothWorkbookKindsThenOffersEachAlone)
{
    DialogScript script;
    script.expectOpenFileCancelled();
    m_list->SpeedButton6Click();
    ASSERT_EQ(script.calls().size(), 1);
    const FileRequest &request = script.calls().first().file;
    EXPECT_EQ(request.filterIndex, 1);
    const QList<FileFilterEntry> entries = parseFileFilter(request.filter);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].description, u("Excel文件(*.xls *.xlsx)"));
    EXPECT_EQ(entries[0].patterns, (QStringList { u("*.xls"), u("*.xlsx") }));
    EXPECT_EQ(entries[1].description, u("Miscrosoft Excel(*.xls)"));
    EXPECT_EQ(entries[1].patterns, QStringList { u("*.xls") });
    EXPECT_EQ(entries[2].patterns, QStringList { u("*.xlsx") });
}

TEST_F(RepairCaseImportTest, AWorkbookWithoutCasesStillReportsSuccess)
{
    importWith(workbook({ sheet::Row { QVariant(), u("故障") } }), u("维修案例已成功导入！"),
        DialogIcon::Information);
    EXPECT_TRUE(m_dm.cds_gzal->isActive());
    EXPECT_TRUE(m_dm.cds_gzal->isEmpty());
}

// A workbook of thousands of cases: each number is checked on the server whichever query asks
// for it, and the progress goes by 500 rows checked, then by 500 rows appended.
TEST_F(RepairCaseImportTest, ALargeWorkbookSkipsEveryStoredCaseAndReportsProgressByBatches)
{
    run("delete from gzal where bh like 'L%'");
    run("insert into gzal (bh, zt) values ('L0005', '0'), ('L2101', '0')");
    QList<sheet::Row> rows;
    for (int n = 1; n <= 2300; ++n)
        rows.append(caseRow(
            qPrintable(QStringLiteral("L%1").arg(n, 4, 10, QLatin1Char('0'))), 1.0, "制动异响"));
    const QString file = workbook(rows);
    m_dm.cds_gzal->reopen(repaircase::emptySearchSql());
    QList<std::pair<int, int>> reports;
    const repaircase::ImportTarget target { *m_dm.cds_gzal, *m_dm.CDS_tmp, u("100856"),
        u("华锐制动") };
    const repaircase::ImportOutcome outcome
        = repaircase::importCases(target, file, [&](int done, int total) {
              reports.append({ done, total });
          });

    ASSERT_TRUE(outcome.imported) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.appended, 2298);
    // The checks know of no appending yet; the appending counts them in.
    QList<std::pair<int, int>> expected;
    for (const int done : { 500, 1000, 1500, 2000, 2300 })
        expected.append({ done, 2300 });
    for (const int done : { 2800, 3300, 3800, 4300, 4598 })
        expected.append({ done, 4598 });
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(stored(u("select count(*) from gzal where bh like 'L%' and zt = '1'")).toInt(), 2298);
    EXPECT_EQ(stored(u("select count(*) from gzal where bh like 'L%' and zt = '0'")).toInt(), 2);
}

// Numbers past every stored one are checked in one query; a stored number inside their range
// under the server's order (letters folded to lower case) is still found and skipped.
TEST_F(RepairCaseImportTest, NewNumbersAreCheckedAsARangeAndAStoredOneInItIsSkipped)
{
    run("delete from gzal where bh like 'K%'");
    run("insert into gzal (bh, zt) values ('KA1', '0')");
    const repaircase::ImportTarget target { *m_dm.cds_gzal, *m_dm.CDS_tmp, u("100856"),
        u("华锐制动") };
    struct Case
    {
        QList<sheet::Row> rows;
        int appended;
    };
    const Case cases[] = {
        { { caseRow("KB1", 1.0, "制动异响"), caseRow("KB2", 1.0, "制动异响") }, 2 },
        { { caseRow("K_1", 1.0, "制动异响"), caseRow("KA1", 1.0, "制动异响") }, 1 },
    };
    for (const Case &c : cases) {
        m_dm.cds_gzal->reopen(repaircase::emptySearchSql());
        QList<std::pair<int, int>> reports;
        const repaircase::ImportOutcome outcome
            = repaircase::importCases(target, workbook(c.rows), [&](int done, int total) {
                  reports.append({ done, total });
              });
        ASSERT_TRUE(outcome.imported) << outcome.failure.toStdString();
        EXPECT_EQ(outcome.appended, c.appended);
        const int total = 2 + c.appended;
        EXPECT_EQ(reports, (QList<std::pair<int, int>> { { 2, 2 }, { total, total } }));
    }
    EXPECT_EQ(stored(u("select group_concat(bh || zt) from (select bh, zt from gzal where bh "
                       "like 'K%' order by bh)"))
                  .toString(),
        u("K_11,KA10,KB11,KB21"));
}

// Whatever stops an import, it says which row and why, and not one case of the workbook
// stays in the list or reaches the server.
TEST_F(RepairCaseImportTest, AFailedImportNamesTheRowAndLeavesNoCaseBehind)
{
    struct Case
    {
        const char *name;
        QList<sheet::Row> rows;
        const char *refusingTrigger; // set: the server refuses the case numbered N0002
        const char *message;
    };
    const Case cases[] = {
        { "mileage no number",
            { caseRow("N0001", 1.0, "制动异响"), caseRow("N0002", u("2万"), "跑偏") }, nullptr,
            "维修案例导入失败：第3行的行驶里程【2万】不是整数，没有导入任何案例！" },
        { "number twice in the workbook",
            { caseRow("N0001", 1.0, "制动异响"), caseRow("N0002", 1.0, "跑偏"),
                caseRow("n0001", 1.0, "异响") },
            nullptr, "维修案例导入失败：第4行的编号【n0001】与第2行重复，没有导入任何案例！" },
        { "another supplier's department",
            { caseRow("N0001", 1.0, "制动异响"),
                [] {
                    sheet::Row row = caseRow("N0002", 1.0, "跑偏");
                    row[12] = u("100931");
                    return row;
                }() },
            nullptr,
            "维修案例导入失败：第3行的部门编号【100931】和上报单位【华锐制动售后部】不是本厂的部门"
            "，"
            "没有导入任何案例！" },
        { "refused apply", { caseRow("N0001", 1.0, "制动异响"), caseRow("N0002", 1.0, "跑偏") },
            "create trigger refuse_n0002 before insert on gzal when new.bh = 'N0002' "
            "begin select raise(abort, '不接受该案例'); end",
            "维修案例导入失败：第3行编号【N0002】的案例未被服务器接受（不接受该案例），"
            "没有导入任何案例！" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_list->SpeedButton4Click();
        if (c.refusingTrigger)
            run(c.refusingTrigger);
        DialogScript script;
        script.expectOpenFile(workbook(c.rows));
        script.expectMessage().withTitle(u("警告")).withIcon(DialogIcon::Warning);
        m_list->SpeedButton6Click();
        ASSERT_EQ(script.calls().size(), 2);
        EXPECT_EQ(script.calls().last().text, u(c.message));
        EXPECT_EQ(serverCases(), 5);
        EXPECT_EQ(column(*m_dm.cds_gzal, "bh"),
            (QStringList { u("A010301"), u("A010302"), u("A010303"), u("A010305") }));
        EXPECT_EQ(m_dm.cds_gzal->changeCount(), 0);
        if (c.refusingTrigger)
            run("drop trigger refuse_n0002");
    }
}

TEST_F(RepairCaseImportTest, AnUnreadableWorkbookSaysSo)
{
    const QString file = testfolders::freshFolder(u("repair-case-bad")) + u("/坏.xls");
    QFile bad(file);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("编号,故障名称\r\n");
    bad.close();
    DialogScript script;
    script.expectOpenFile(file);
    script.expectMessage().withIcon(DialogIcon::Warning);
    m_list->SpeedButton6Click();
    ASSERT_EQ(script.calls().size(), 2);
    EXPECT_TRUE(script.calls().last().text.contains(u("坏.xls")));
    EXPECT_TRUE(script.calls().last().text.endsWith(u("没有导入任何案例！")));
}

} // namespace
