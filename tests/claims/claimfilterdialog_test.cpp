#include "claims/claimfilterdialog.h"
#include "tests/claims/claimserverfixture.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/lazycombobox.h"
#include "platform/widgets/maskedlineedit.h"
#include "platform/widgets/waitarea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// What the condition dialog writes into: the claim query window's count, sheets and wait box.
class QueryWindowStandIn : public QWidget
{
public:
    QueryWindowStandIn()
    {
        auto *layout = new QVBoxLayout(this);
        count = new QLabel(this);
        count->setObjectName(QStringLiteral("Label1"));
        sheets = new QLineEdit(QStringLiteral("1"), this);
        sheets->setObjectName(QStringLiteral("Edit2"));
        wait = new WaitArea(this);
        wait->setObjectName(QStringLiteral("wait_pbx"));
        layout->addWidget(count);
        layout->addWidget(sheets);
        layout->addWidget(wait);
    }
    QLabel *count;
    QLineEdit *sheets;
    WaitArea *wait;
};

class ClaimFilterDialogTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        addClaim({ .fwzh = u("F001"), .sqdh = u("202609001"), .zt = u("1") });
        addClaim({ .fwzh = u("F001"),
            .sqdh = u("202609002"),
            .splb = u("2"),
            .gzlbdm = u("01"),
            .gzfzh = u("G1"),
            .scrq = u("20250102") });
        addClaim({ .fwzh = u("F002"),
            .sqdh = u("202609003"),
            .clh = u("P2"),
            .zt = u("3"),
            .splb = u("3") });
        addClaim(
            { .fwzh = u("F002"), .sqdh = u("202608004"), .zt = u("4"), .xlrq = u("20260801") });
        addClaim({ .fwzh = u("F001"), .sqdh = u("202609005"), .clh = u("P2"), .shbz = u("×") });
        addClaim({ .fwzh = u("F001"), .sqdh = u("202609006"), .bjzzcdm = u("200001") });
    }

    template <typename Widget> Widget *child(Tspfilterf &dialog, const char *name)
    {
        auto *widget = dialog.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QueryWindowStandIn m_window;
};

TEST_F(ClaimFilterDialogTest, FreshDialogShowsTheRecentClaimsOfTheSupplierFromStateTwoOn)
{
    Tspfilterf dialog(&m_window);
    EXPECT_EQ(dialog.windowTitle(), u("索赔查询条件"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Edit8")->text(), u("30"));
    dialog.BitBtn1Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx), (QStringList { u("202609002"), u("202609003") }));
    EXPECT_EQ(m_window.count->text(), u("共检索到【2】条索赔信息！"));
    EXPECT_EQ(m_window.sheets->text(), u("2"));
    EXPECT_TRUE(m_window.wait->text().isEmpty());
    EXPECT_EQ(ClaimQueryCondition, u("xlrq>='20260819' and gzd.zt>='2' and "));
}

TEST_F(ClaimFilterDialogTest, ClearedRecentDaysAndTypedFieldsReachTheQuery)
{
    Tspfilterf dialog(&m_window);
    auto *days = child<QLineEdit>(dialog, "Edit8");
    days->clear();
    QTest::keyClicks(days, u("4a5"));
    EXPECT_EQ(days->text(), u("45")); // digits only
    days->clear();
    auto *type = child<QComboBox>(dialog, "ComboBox2");
    EXPECT_EQ(type->count(), 4);
    type->setCurrentIndex(2); // 续保索赔
    dialog.BitBtn1Click();
    EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx), QStringList { u("202609002") });
    EXPECT_EQ(ClaimQueryCondition, u("gzd.splb='2' and gzd.zt>='2' and "));
}

TEST_F(ClaimFilterDialogTest, TypedProductionDateGivesItsRangeAndCopiesIntoTheToField)
{
    Tspfilterf dialog(&m_window);
    auto *from = child<MaskedLineEdit>(dialog, "MaskEdit1");
    auto *to = child<MaskedLineEdit>(dialog, "MaskEdit2");
    from->setFocus();
    from->home(false);
    QTest::keyClicks(from, u("20250102"));
    EXPECT_EQ(from->editText(), u("2025-01-02"));
    EXPECT_EQ(to->editText(), u("2025-01-02"));
    dialog.BitBtn1Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx), QStringList { u("202609002") });
    EXPECT_TRUE(ClaimQueryCondition.startsWith(u("gzd.scrq>='20250102' and gzd.scrq<='20250102'")));
}

TEST_F(ClaimFilterDialogTest, YesToTheDateQuestionKeepsTheDialogAndThePreviousRows)
{
    {
        Tspfilterf first(&m_window);
        first.BitBtn1Click();
    }
    Tspfilterf dialog(&m_window);
    dialog.show();
    auto *from = child<MaskedLineEdit>(dialog, "MaskEdit5");
    from->setText(u("2026-13-01"));
    DialogScript script;
    script.expectMessage(DialogButton::Yes)
        .withTitle(u("警告"))
        .withIcon(DialogIcon::Error)
        .withText(u("销售日期输入格式有错，是否修改？未修改视为无效！"));
    dialog.BitBtn1Click();
    EXPECT_EQ(script.calls().value(0).modality, Modality::System);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ClaimQueryCondition.isEmpty());
    EXPECT_EQ(m_dm.CDS_spcx->recordCount(), 2);
    EXPECT_EQ(m_window.count->text(), u("共检索到【2】条索赔信息！"));

    script.expectMessage(DialogButton::No).withTitle(u("警告"));
    dialog.BitBtn1Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(ClaimQueryCondition.contains(u("lzrq")));
}

TEST_F(ClaimFilterDialogTest, MileageThatIsNoNumberIsRefusedWithAMessage)
{
    Tspfilterf dialog(&m_window);
    child<QLineEdit>(dialog, "Edit1")->setText(u("1000"));
    child<QLineEdit>(dialog, "Edit2")->setText(u("2千"));
    DialogScript script;
    script.expectMessage().withTitle(u("警告")).withText(u("行驶里程必须输入整数！"));
    dialog.BitBtn1Click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(m_dm.CDS_spcx->isActive());
}

TEST_F(ClaimFilterDialogTest, RegionAndFaultCategoryNameTheirTables)
{
    Tspfilterf dialog(&m_window);
    child<QComboBox>(dialog, "ComboBox3")->setEditText(u("湖北"));
    child<QComboBox>(dialog, "ComboBox1")->setEditText(u("漏油"));
    dialog.BitBtn1Click();
    EXPECT_EQ(ClaimQueryExtraTables, u(",fwzk,gzlb"));
    EXPECT_EQ(claimNumbers(*m_dm.CDS_spcx), QStringList { u("202609002") });
}

TEST_F(ClaimFilterDialogTest, CancelEmptiesTheConditions)
{
    ClaimQueryCondition = u("gzd.zt>='2' and ");
    ClaimQueryExtraTables = u(",fwzk");
    Tspfilterf dialog(&m_window);
    dialog.BitBtn2Click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(ClaimQueryCondition.isEmpty());
    EXPECT_TRUE(ClaimQueryExtraTables.isEmpty());
    EXPECT_FALSE(m_dm.CDS_spcx->isActive());
}

TEST_F(ClaimFilterDialogTest, ListsFillOnTheirFirstDropDownOnly)
{
    Tspfilterf dialog(&m_window);
    auto items = [](QComboBox *combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        texts.sort();
        return texts;
    };
    struct ListCase
    {
        const char *name;
        QStringList items;
    };
    const ListCase cases[] = {
        { "ComboBox5", { u("P1"), u("P2") } },
        { "ComboBox3", { u("广东"), u("湖北") } },
        { "ComboBox1", { u("异响"), u("渗水"), u("漏油") } },
        { "ComboBox4", { u("") } },
        { "cbb_cp", { u("东风") } },
        { "cbb_cwgs", { u("股份") } },
    };
    for (const ListCase &c : cases) {
        auto *combo = child<LazyComboBox>(dialog, c.name);
        EXPECT_EQ(combo->count(), 0) << c.name;
        combo->showPopup();
        combo->hidePopup();
        QStringList expected = c.items;
        expected.sort();
        EXPECT_EQ(items(combo), expected) << c.name;
    }
    EXPECT_FALSE(m_dm.CDS_tmp->isActive());
    run("insert into fwzk (fwzh, szsf) values ('F003', '河南')");
    auto *region = child<LazyComboBox>(dialog, "ComboBox3");
    region->showPopup();
    region->hidePopup();
    EXPECT_EQ(region->count(), 2);
}

TEST_F(ClaimFilterDialogTest, EnterMovesOnAndDoubleClicksClear)
{
    Tspfilterf dialog(&m_window);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    const std::pair<const char *, const char *> chain[] = {
        { "Edit3", "Edit4" },
        { "Edit4", "MaskEdit4" },
        { "MaskEdit6", "Edit1" },
        { "MaskEdit7", "MaskEdit6" },
        { "MaskEdit8", "Edit1" },
        { "Edit2", "Edit5" },
        { "Edit6", "Edit7" },
        { "Edit7", "ComboBox3" },
        { "Edit9", "ComboBox3" },
        { "Edit10", "ComboBox3" },
    };
    for (const auto &[from, to] : chain) {
        QWidget *source = child<QWidget>(dialog, from);
        source->setFocus();
        QTest::keyClick(source, Qt::Key_Return);
        EXPECT_TRUE(child<QWidget>(dialog, to)->hasFocus()) << from << " -> " << to;
    }
    auto *station = child<QComboBox>(dialog, "ComboBox4");
    station->setFocus();
    QTest::keyClick(station->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(child<QWidget>(dialog, "ComboBox5")->hasFocus());

    // A click into a claim-number field writes the year; a double click clears it.
    auto *claimFrom = child<QLineEdit>(dialog, "Edit3");
    QTest::mouseClick(claimFrom, Qt::LeftButton);
    EXPECT_EQ(claimFrom->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(child<QLineEdit>(dialog, "Edit4")->text(), claimFrom->text());
    QTest::mouseDClick(claimFrom, Qt::LeftButton);
    EXPECT_TRUE(claimFrom->text().isEmpty());

    // Each field clears itself and no other: the review dates and the engine and part
    // numbers sit beside fields the operator has filled too. A from-date still hands its
    // text, now empty, to its to-date.
    const char *const fields[]
        = { "MaskEdit5", "MaskEdit6", "MaskEdit7", "MaskEdit8", "Edit7", "Edit9", "Edit10" };
    const std::pair<const char *, QStringList> clears[] = {
        { "MaskEdit5", { "MaskEdit5", "MaskEdit6" } },
        { "MaskEdit6", { "MaskEdit6" } },
        { "MaskEdit7", { "MaskEdit7", "MaskEdit8" } },
        { "MaskEdit8", { "MaskEdit8" } },
        { "Edit7", { "Edit7" } },
        { "Edit9", { "Edit9" } },
        { "Edit10", { "Edit10" } },
    };
    for (const auto &[clicked, emptied] : clears) {
        for (const char *name : fields)
            child<QLineEdit>(dialog, name)->setText(u("2026-09-18"));
        QTest::mouseDClick(child<QWidget>(dialog, clicked), Qt::LeftButton);
        for (const char *name : fields) {
            const bool kept = child<QLineEdit>(dialog, name)->displayText().contains(u("2026"));
            EXPECT_EQ(kept, !emptied.contains(QString::fromLatin1(name)))
                << clicked << " -> " << name;
        }
    }

    auto *make = child<QComboBox>(dialog, "cbb_cp");
    make->addItem(u("东风"));
    emit make->activated(0);
    EXPECT_TRUE(child<QPushButton>(dialog, "BitBtn1")->hasFocus());
    dialog.reject();
}

} // namespace

namespace {

TEST_F(ClaimFilterDialogTest, HintsAndUpperCaseFieldsAreAsTheOperatorKnowsThem)
{
    Tspfilterf dialog(&m_window);
    const std::pair<const char *, const char *> hints[] = {
        { "MaskEdit1",
            "日期格式必须填满下划线，对于月，日没有十位数的以0代替，否则视为无效输入！" },
        { "MaskEdit8",
            "日期格式必须填满下划线，对于月，日没有十位数的以0代替，否则视为无效输入！" },
        { "Edit5", "结算编号格式为：XX-XX-XXX" },
        { "Edit6", "结算编号格式为：XX-XX-XXX" },
        { "Edit9", "允许输入部分，双击清空" },
        { "Edit7", "双击清空" },
    };
    for (const auto &[name, hint] : hints)
        EXPECT_EQ(child<QWidget>(dialog, name)->toolTip(), u(hint)) << name;
    for (const char *name : { "Edit5", "Edit7", "Edit9", "Edit10", "XT_EDT", "GZBWDM_EDT" }) {
        auto *edit = child<QLineEdit>(dialog, name);
        QTest::keyClicks(edit, u("ab"));
        EXPECT_EQ(edit->text(), u("AB")) << name;
    }
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(child<QCheckBox>(dialog, "fwhd")->isChecked());
}

} // namespace
