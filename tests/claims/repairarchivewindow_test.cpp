/*
 * Checks the repair archive window and the visit window it opens, over visits added to the shared
 * fixture. ShowRepairArchive takes a station, a work-order text and a chassis, and shows the
 * archive modally; a DialogScript meets it and checks it. Only the chassis's visits that have a
 * sale date are listed, newest first, with the station's short name. The visit matching the claim
 * is drawn red in every column. A double-click on a row opens the visit window, whose prior and
 * next buttons page through the archive rows in order.
 */
#include "claims/repairarchivewindow.h"
#include "claims/repairvisitwindow.h"
#include "tests/claims/claimserverfixture.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datagrid.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// addVisit uses this chassis unless a test passes another one.
const QString kChassis = QStringLiteral("LTVA12345678");
// Red is compared against the exact color of each grid cell.
const QColor kRed(255, 0, 0);

class RepairArchiveTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        // Three visits of the vehicle with a sale date, out of date order, and one without.
        addVisit("W1", "F001", "26091234", "20250101", "20260910", "");
        addVisit("W2", "F001", "", "20250101", "20260301", "换油");
        addVisit("W3", "F002", "01234567", "20250101", "20250601", "");
        addVisit("W4", "F001", "26099999", "", "20260920", "");
        addVisit("W5", "F001", "26091234", "20250101", "20260911", "", "LTVB00000000");
        // Items are inserted out of number order, and the visit test expects them ordered G1, G2.
        // Property codes '2' and '0' should print as 索赔 and 正常.
        m_server.execute(QStringLiteral("insert into wxdgs (zyh, bh, gwh, gwmc, gsf, xlr, xz) "
                                        "values ('W1', 2, 'G2', '检查', 20, '赵', '0'), "
                                        "('W1', 1, 'G1', '更换制动器', 80, '钱', '2')"));
        // Material remark '0' should print as 前台料, and an empty remark as nothing; property '6'
        // should print as 消费卡.
        m_server.execute(
            QStringLiteral("insert into wxdcl (zyh, bh, clh, clmc, cls, dw, cldj, ljr, "
                           "xz, bz) values ('W1', 1, 'P1', '制动器', 1, '件', 860, "
                           "'孙', '2', '0'), ('W1', 2, 'P9', '螺栓', 4, '个', 2, "
                           "'孙', '6', '')"));
    }

    void addVisit(const char *zyh, const char *fwzh, const char *wtsh, const char *lzrq,
        const char *ccrq, const char *xllb, const QString &chassis = kChassis)
    {
        // The date given as ccrq is stored in both jcrq and ccrq, and every visit gets the amount
        // 100.
        m_server.execute(QStringLiteral("insert into wxd (zyh, fwzh, wtsh, dph, lzrq, jcrq, ccrq, "
                                        "xllb_dm, je) values (?, ?, ?, ?, ?, ?, ?, ?, 100)"),
            { QString::fromUtf8(zyh), QString::fromUtf8(fwzh), QString::fromUtf8(wtsh), chassis,
                QString::fromUtf8(lzrq), QString::fromUtf8(ccrq), QString::fromUtf8(ccrq),
                QString::fromUtf8(xllb) });
    }

    static QStringList column(ClientDataSet &dataSet, const char *field)
    {
        QStringList values;
        const int index = dataSet.fieldByName(QString::fromLatin1(field))->index();
        for (int row = 0; row < dataSet.recordCount(); ++row)
            values << dataSet.textAt(row, index);
        return values;
    }

    // The work orders of the visits drawn red.
    static QStringList redVisits(TForm_wxda &archive)
    {
        QStringList red;
        DataGrid *grid = archive.DBGrid1();
        for (int row = 0; row < archive.visits().recordCount(); ++row) {
            // A row's color is read from its first cell, and every other cell must agree, so a
            // partly red row fails the test.
            const bool rowRed = grid->cellLook(row, 0).color == kRed;
            for (int column = 1; column < grid->columnCount(); ++column)
                EXPECT_EQ(grid->cellLook(row, column).color == kRed, rowRed);
            if (rowRed)
                red << archive.visits().textAt(
                    row, archive.visits().fieldByName(QStringLiteral("zyh"))->index());
        }
        return red;
    }
};

TEST_F(RepairArchiveTest, VisitsWithASaleDateNewestFirstWithStationNamesAndTheClaimVisitRed)
{
    struct Case
    {
        const char *workOrderText;
        QStringList red;
    };
    // Only a 10-character text names the work order; otherwise the number stays empty and
    // only a visit of the station without a work order is the claim's.
    const Case cases[]
        = { { "1026091234", { "W1" } }, { "102609123", { "W2" } }, { "10260912345", { "W2" } } };
    // "1026091234" gives number 26091234, which matches only W1, since W5 is on another chassis.
    // The nine- and eleven-character texts give no number, so W2, the F001 visit with an empty
    // work order, is red.
    for (const Case &c : cases) {
        TForm_wxda archive(m_dm);
        DialogScript dialogs;
        dialogs.expectModal<TForm_wxda>([&](TForm_wxda &shown) {
            EXPECT_EQ(shown.windowTitle(), QStringLiteral("维修档案"));
            // By date, W1 (20260910), W2 (20260301) and W3 (20250601) are listed newest first. W4
            // lacks a sale date and W5 has another chassis.
            EXPECT_EQ(column(shown.visits(), "zyh"), QStringList({ "W1", "W2", "W3" }));
            EXPECT_EQ(column(shown.visits(), "fwzjc"),
                QStringList({ "武汉一站", "武汉一站", "广州二站" }));
            EXPECT_EQ(redVisits(shown), c.red) << c.workOrderText;
            shown.reject();
        });
        archive.ShowRepairArchive(
            QStringLiteral("F001"), QString::fromLatin1(c.workOrderText), kChassis);
    }
}

TEST_F(RepairArchiveTest, AVehicleWithoutVisitsWithASaleDateHasNoArchive)
{
    // W9 has no sale date, so neither the unknown chassis nor the empty one has a listed visit. W9
    // is deleted after each pass so the next pass starts clean.
    for (const char *chassis : { "LTVZ99999999", "" }) {
        addVisit("W9", "F001", "26090000", "", "20260101", "", QString::fromLatin1(chassis));
        TForm_wxda archive(m_dm);
        DialogScript dialogs;
        dialogs.expectMessage()
            .withTitle(QStringLiteral("提示"))
            .withText(QStringLiteral("找不到该车的维修档案！"))
            .withIcon(DialogIcon::Information);
        archive.ShowRepairArchive(
            QStringLiteral("F001"), QStringLiteral("1026090000"), QString::fromLatin1(chassis));
        m_server.execute(QStringLiteral("delete from wxd where zyh = 'W9'"));
    }
}

TEST_F(RepairArchiveTest, ADoubleClickOpensTheVisitWhichPagesThroughTheArchive)
{
    TForm_wxda archive(m_dm);
    DialogScript dialogs;
    dialogs.expectModal<TForm_wxda>([&](TForm_wxda &shown) {
        shown.visits().last(); // W3: the oldest
        dialogs.expectModal<TForm_wxd>([](TForm_wxd &visit) {
            EXPECT_EQ(visit.windowTitle(), QStringLiteral("维修档案"));
            // W3's empty repair code falls back to its work order, which starts with '0', giving
            // 首保.
            EXPECT_EQ(visit.fieldEdit("wtsh")->text(), QStringLiteral("01234567"));
            EXPECT_EQ(visit.fieldEdit("fwzjc")->text(), QStringLiteral("广州二站"));
            EXPECT_EQ(visit.fieldEdit("xllb")->text(), QStringLiteral("首保"));
            // Rows run newest first, so prior moves toward newer visits; on the last row only
            // prior is enabled.
            EXPECT_TRUE(visit.priorButton()->isEnabled());
            EXPECT_FALSE(visit.nextButton()->isEnabled());

            visit.priorButton()->click(); // W2
            // W2 has its own repair code, which is shown as it is.
            EXPECT_EQ(visit.fieldEdit("xllb")->text(), QStringLiteral("换油"));
            EXPECT_TRUE(visit.priorButton()->isEnabled());
            EXPECT_TRUE(visit.nextButton()->isEnabled());

            visit.priorButton()->click(); // W1, the newest
            EXPECT_EQ(visit.fieldEdit("wtsh")->text(), QStringLiteral("26091234"));
            // W1 has no code and a work order starting with '2', which gives 正常修理.
            EXPECT_EQ(visit.fieldEdit("xllb")->text(), QStringLiteral("正常修理"));
            EXPECT_FALSE(visit.priorButton()->isEnabled());
            EXPECT_TRUE(visit.nextButton()->isEnabled());
            EXPECT_EQ(column(visit.items(), "gwh"), QStringList({ "G1", "G2" }));
            DataGrid *items = visit.itemsGrid();
            EXPECT_EQ(items->cellLook(0, items->columnOf("xz")).text, QStringLiteral("索赔"));
            EXPECT_EQ(items->cellLook(1, items->columnOf("xz")).text, QStringLiteral("正常"));
            DataGrid *materials = visit.materialsGrid();
            EXPECT_EQ(
                materials->cellLook(0, materials->columnOf("bz")).text, QStringLiteral("前台料"));
            EXPECT_EQ(materials->cellLook(1, materials->columnOf("bz")).text, QString());
            EXPECT_EQ(
                materials->cellLook(1, materials->columnOf("xz")).text, QStringLiteral("消费卡"));
            visit.exitButton()->click();
        });
        // Row 2 is W3. The nested modal expectation is met during this call, and pendingCount
        // confirms the visit window was opened and closed.
        emit shown.DBGrid1()->cellDoubleClicked(2, 0);
        EXPECT_EQ(dialogs.pendingCount(), 0);
        shown.reject();
    });
    archive.ShowRepairArchive(QStringLiteral("F001"), QStringLiteral("1026091234"), kChassis);
}

TEST_F(RepairArchiveTest, AVisitWindowOverAnEmptyArchivePagesNowhere)
{
    // A dataset with only the zyh field and no rows stands for an empty archive.
    ClientDataSet none;
    none.addField(QStringLiteral("zyh"), FieldType::String, 20);
    none.createDataSet();
    TForm_wxd visit(m_dm, none);
    // FormShow is called directly to load the window without a modal run.
    visit.FormShow();
    EXPECT_FALSE(visit.priorButton()->isEnabled());
    EXPECT_FALSE(visit.nextButton()->isEnabled());
    EXPECT_TRUE(visit.fieldEdit("fwzh")->text().isEmpty());
}

} // namespace
