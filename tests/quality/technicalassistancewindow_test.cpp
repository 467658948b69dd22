#include "quality/qualitywindows.h"
#include "quality/technicalassistancelistwindow.h"
#include "quality/technicalassistancereportwindow.h"
#include "tests/quality/assistanceappealfixture.h"
#include "tests/support/testfolders.h"

#include "core/shell/windowregistry.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/sheet/xlsreader.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/datamemo.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

class TechnicalAssistanceTest : public AssistanceAppealTest
{
protected:
    void SetUp() override
    {
        AssistanceAppealTest::SetUp();
        addReport("F001", "JY01", "20260903", "1", "1", "100856", "13805316621", "1");
        addReport("F002", "JY02", "20260910", "2", "1", "100856", "13951728830", "2");
        addReport("F001", "JY03", "20260918", "1", "1", "100856", "02087559900", "");
        addReport("F001", "JY04", "20260901", "2", "1", "100856", "", "3");
        // Never listed: a draft, one not passed on, one of another supplier, one of August.
        addReport("F001", "JY05", "20260905", "0", "1", "100856", "", "");
        addReport("F001", "JY06", "20260905", "1", "0", "100856", "", "");
        addReport("F002", "JY07", "20260905", "1", "1", "100931", "", "");
        addReport("F002", "JY08", "20260831", "1", "1", "100856", "", "");
    }

    void TearDown() override
    {
        m_list.reset();
        AssistanceAppealTest::TearDown();
    }

    void addReport(const char *fwzh, const char *sqdh, const char *rq, const char *zt,
        const char *zjbjc, const char *supplier, const char *phone, const char *clyt)
    {
        m_server.execute(
            QStringLiteral("insert into jsyzfkd (fwzh, sqdh, rq, zt, zjbjc, bjzzcdm, "
                           "yhmc, yhdh, clyt, gzms) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { u(fwzh), u(sqdh), u(rq), u(zt), u(zjbjc), u(supplier), u("李建华"), u(phone), u(clyt),
                u("制动异响") });
    }

    // The list shown and searched over the default dates, on the tab given.
    Tform_jsyzgl &searched(int tab = 0)
    {
        m_list = std::make_unique<Tform_jsyzgl>(m_dm);
        m_list->show();
        tabs()->setCurrentIndex(tab);
        m_list->SpeedButton4Click();
        return *m_list;
    }

    QTabWidget *tabs() const { return m_list->findChild<QTabWidget *>(u("sb_pgc")); }
    QString countText() const { return m_list->findChild<QLabel *>(u("Label10"))->text(); }

    QStringList numbers() const
    {
        ClientDataSet &reports = *m_dm.jsyzfkd_cds;
        QStringList found;
        const int column = reports.fieldByName(u("sqdh"))->index();
        for (int row = 0; row < reports.recordCount(); ++row)
            found.append(reports.textAt(row, column));
        return found;
    }

    // The report window over the row of the number, driven by the test.
    void openReport(const char *sqdh, const std::function<void(Tjsyzfkd &)> &drive)
    {
        ASSERT_TRUE(m_dm.jsyzfkd_cds->locate(u("sqdh"), u(sqdh)));
        DialogScript script;
        script.expectModal<Tjsyzfkd>(drive);
        m_list->SpeedButton1Click();
    }

    std::unique_ptr<Tform_jsyzgl> m_list;
};

template <typename Widget> Widget *child(QWidget &window, const char *name)
{
    auto *found = window.findChild<Widget *>(u(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST_F(TechnicalAssistanceTest, MenuOpensAListStartingOnTheServerMonth)
{
    registerQualityWindows(m_dm);
    std::unique_ptr<QWidget> window(WindowRegistry::create(u("Tform_jsyzgl")));
    ASSERT_NE(window, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    EXPECT_EQ(window->windowTitle(), u("技术援助报告"));
    EXPECT_EQ(child<QDateEdit>(*window, "rq_dtp")->date(), QDate(2026, 9, 1));
    EXPECT_EQ(child<QDateEdit>(*window, "rq_dtp2")->date(), QDate(2026, 9, 18));
    EXPECT_FALSE(m_dm.jsyzfkd_cds->isActive());
    WindowRegistry::unregisterFactory(u("Tform_jsyzgl"));
    WindowRegistry::unregisterFactory(u("Tbjcspssf"));
}

TEST_F(TechnicalAssistanceTest, SearchListsEveryStateOnTheAllTabAndTabsCountTheirRows)
{
    // Started on the 未确认 tab, the search still shows every row found.
    searched(1);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(countText(), u("共【4】份报告"));
    QStringList found = numbers();
    found.sort();
    EXPECT_EQ(found, (QStringList { u("JY01"), u("JY02"), u("JY03"), u("JY04") }));

    const std::pair<int, const char *> counts[]
        = { { 1, "共【2】份" }, { 2, "共【2】份" }, { 0, "共【4】份" } };
    for (const auto &[tab, text] : counts) {
        tabs()->setCurrentIndex(tab);
        EXPECT_EQ(countText(), u(text)) << tab;
    }
    tabs()->setCurrentIndex(2);
    found = numbers();
    found.sort();
    EXPECT_EQ(found, (QStringList { u("JY02"), u("JY04") }));

    // Only the 所有 grid writes the state texts, over the blanked state column.
    DataGrid *all = m_list->grid(0);
    tabs()->setCurrentIndex(0);
    ASSERT_TRUE(m_dm.jsyzfkd_cds->locate(u("sqdh"), u("JY02")));
    const CellLook look = all->cellLook(m_dm.jsyzfkd_cds->currentRow(), all->columnOf(u("zt")));
    EXPECT_EQ(look.text, u("已确认"));
    EXPECT_EQ(look.textOffset, QPoint(10, 3));
    EXPECT_EQ(m_list->grid(1)->columnOf(u("zt")), -1);
    EXPECT_EQ(all->cellLook(0, all->columnOf(u("fwzjc"))).text.isEmpty(), false);
}

TEST_F(TechnicalAssistanceTest, ExportOfTheConfirmedTabWritesItsRowsWithoutThePhone)
{
    searched();
    tabs()->setCurrentIndex(2);
    const QString file = testfolders::freshFolder(u("assistance-export")) + u("/已确认.xls");
    {
        DialogScript script;
        script.expectSaveFile(file).withTitle(u("导出到Excel"));
        script.expectMessage()
            .withTitle(u("提示"))
            .withText(file + u("文件保存成功！"))
            .withIcon(DialogIcon::Information);
        m_list->SpeedButton8Click();
    }
    sheet::XlsReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorString().toStdString();
    const QList<sheet::Row> rows = reader.readSheet(0);
    ASSERT_EQ(rows.size(), 3);
    QStringList titles;
    for (const QVariant &cell : rows.first())
        titles.append(cell.toString());
    EXPECT_FALSE(titles.contains(u("用户电话")));
    EXPECT_FALSE(titles.contains(u("处理状态")));
    EXPECT_TRUE(titles.contains(u("服务站名称")));
    QStringList exported;
    for (const sheet::Row &row : rows.mid(1)) {
        exported.append(row.value(titles.indexOf(u("报告编号"))).toString());
        for (const QVariant &cell : row)
            EXPECT_NE(cell.toString(), u("13951728830"));
    }
    exported.sort();
    EXPECT_EQ(exported, (QStringList { u("JY02"), u("JY04") }));
}

TEST_F(TechnicalAssistanceTest, ReportShowsTheRowWithItsMaskedPhoneAndState)
{
    searched();
    openReport("JY02", [&](Tjsyzfkd &window) {
        auto *phone = child<QLineEdit>(window, "DBEdit_yhdh");
        EXPECT_EQ(phone->echoMode(), QLineEdit::Password);
        EXPECT_EQ(child<QLineEdit>(window, "Edit_clyt")->text(), u("个人"));
        EXPECT_EQ(child<QLineEdit>(window, "DBEdit_fwzjc")->text(), u("广州二站"));
        EXPECT_EQ(child<QLineEdit>(window, "DBEdit_rq")->text(), u("2026/09/10"));
        // Confirmed: no 保存, the mark shows; 修改 still starts an edit.
        EXPECT_FALSE(child<QToolButton>(window, "save_btn")->isEnabled());
        EXPECT_TRUE(child<QLabel>(window, "zt_lbl")->isVisible());
        EXPECT_EQ(child<QLabel>(window, "zt_lbl")->text(), u("已确认"));
        EXPECT_TRUE(m_dm.jsyzfkd_cds->isReadOnly());
        window.new_btnClick();
        EXPECT_TRUE(child<QToolButton>(window, "save_btn")->isEnabled());
        EXPECT_FALSE(child<DataMemo>(window, "DBMemo_bjcclyj")->isReadOnly());
        EXPECT_EQ(m_dm.jsyzfkd_cds->fieldByName(u("bjcclr"))->asString(), u("王丽娟"));
        // The edit is discarded on closing.
        DialogScript answers;
        answers.expectMessage(DialogButton::Yes).withText(u("当前数据信息已被修改，确认放弃吗？"));
        window.close_btnClick();
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(m_dm.jsyzfkd_cds->changeCount(), 0);
}

// The discard check and the save, from a waiting report: what the operator does, how the
// server answers, and what the report then holds on both sides.
TEST_F(TechnicalAssistanceTest, DiscardCheckAndSave)
{
    enum class Action { Save, Next, Close };
    struct Case
    {
        const char *name;
        bool modify; // 修改, then the opinion typed
        bool refused; // the server's row is gone, so the apply fails
        Action action;
        DialogButton answer; // to the discard question, when asked
        const char *message; // the box the action shows; nullptr: none
        const char *storedState; // the server's zt afterwards; nullptr: no row
        const char *storedOpinion;
        bool stays; // the window is still open on JY01
    };
    const Case cases[] = {
        { "nothing to upload", false, false, Action::Save, DialogButton::NoButton,
            "没有数据需要上传。", "1", "", true },
        { "opinion uploaded", true, false, Action::Save, DialogButton::NoButton, "数据上传成功。",
            "2", "同意索赔", true },
        { "refused apply", true, true, Action::Save, DialogButton::NoButton,
            "数据上传出错，请修改。", nullptr, nullptr, true },
        { "next, keep the changes", true, false, Action::Next, DialogButton::No,
            "当前数据信息已被修改，确认放弃吗？", "1", "", true },
        { "next, discard them", true, false, Action::Next, DialogButton::Yes,
            "当前数据信息已被修改，确认放弃吗？", "1", "", false },
        { "close, keep them", true, false, Action::Close, DialogButton::No,
            "当前数据信息已被修改，确认放弃吗？", "1", "", true },
        { "next without changes", false, false, Action::Next, DialogButton::NoButton, nullptr, "1",
            "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run("update jsyzfkd set zt = '1', bjcclyj = '', bjcclr = '', bjcclrq = '' where sqdh = "
            "'JY01'");
        searched();
        m_dm.jsyzfkd_cds->setIndexFieldNames(u("sqdh"));
        openReport("JY01", [&](Tjsyzfkd &window) {
            EXPECT_TRUE(child<QToolButton>(window, "save_btn")->isEnabled());
            EXPECT_FALSE(child<QLabel>(window, "zt_lbl")->isVisible());
            if (c.modify) {
                window.new_btnClick();
                child<DataMemo>(window, "DBMemo_bjcclyj")->setPlainText(u("同意索赔"));
            }
            if (c.refused)
                run("delete from jsyzfkd where sqdh = 'JY01'");
            {
                DialogScript answers;
                if (c.message) {
                    const bool question = c.answer != DialogButton::NoButton;
                    answers.expectMessage(question ? c.answer : DialogButton::Ok)
                        .withText(u(c.message));
                }
                switch (c.action) {
                case Action::Save:
                    window.save_btnClick();
                    break;
                case Action::Next:
                    window.next_btnClick();
                    break;
                case Action::Close:
                    window.close_btnClick();
                    break;
                }
            }
            const QString current = m_dm.jsyzfkd_cds->fieldByName(u("sqdh"))->asString();
            EXPECT_EQ(window.isVisible() && current == u("JY01"), c.stays) << current.toStdString();
            if (c.refused) {
                // Nothing was reset: the changes wait for a correction or the discard.
                EXPECT_EQ(m_dm.jsyzfkd_cds->changeCount(), 1);
                EXPECT_TRUE(child<QToolButton>(window, "save_btn")->isEnabled());
            }
            if (c.action == Action::Save && !c.refused && c.modify) {
                EXPECT_FALSE(child<QToolButton>(window, "save_btn")->isEnabled());
                EXPECT_TRUE(child<DataMemo>(window, "DBMemo_bjcclyj")->isReadOnly());
                EXPECT_EQ(m_dm.jsyzfkd_cds->changeCount(), 0);
            }
            // Whatever is still pending is discarded when the window closes.
            window.setVisible(false);
            m_dm.jsyzfkd_cds->cancelUpdates();
        });
        const QVariant state = stored(u("select zt from jsyzfkd where sqdh = 'JY01'"));
        if (c.storedState) {
            EXPECT_EQ(state.toString(), u(c.storedState));
            EXPECT_EQ(stored(u("select bjcclyj from jsyzfkd where sqdh = 'JY01'")).toString(),
                u(c.storedOpinion));
        } else {
            EXPECT_FALSE(state.isValid());
            addReport("F001", "JY01", "20260903", "1", "1", "100856", "13805316621", "1");
        }
        if (c.modify && c.action == Action::Save && !c.refused) {
            EXPECT_EQ(stored(u("select bjcclr from jsyzfkd where sqdh = 'JY01'")).toString(),
                u("王丽娟"));
            EXPECT_EQ(stored(u("select bjcclrq from jsyzfkd where sqdh = 'JY01'")).toString(),
                u("20260918"));
        }
        m_list.reset();
    }
}

} // namespace
