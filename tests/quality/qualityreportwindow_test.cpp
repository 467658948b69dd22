/*
 * Tests the supplier's quality report list and the report window it opens, against the in-process
 * server. The list searches dfgzfkd by a date range. openReport moves CDS_pzbg to a row and shows
 * a report window on it, which then pages, is edited and saved, or opens its photos. The fixture
 * owns both windows and destroys the report window before the list. TearDown also resets
 * QualityReportListOpen, which the tests expect to read 1 while the list is open and 0 once it
 * closes.
 */
#include "quality/photoframes.h"
#include "quality/photowindows.h"
#include "quality/qualityreportlist.h"
#include "quality/qualityreportwindow.h"
#include "tests/quality/qualityserverfixture.h"

#include "core/shell/shellstate.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/datalineedit.h"
#include "platform/widgets/datamemo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

namespace {

// Only the size of this picture is checked, so a flat colour is enough.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class QualityReportWindowTest : public ReportWindowsTest<Tpzbgf_0, Tpzbgf>
{
protected:
    // By default the row matches the search: station F001, a date inside the default range,
    // zjbzbjc 1 and the signed-in supplier's code; more overrides a column to make a row miss one
    // condition.
    void addReport(const char *number, QVariantMap more = {})
    {
        QVariantMap row { { u("fwzh"), u("F001") }, { u("sqdh"), u(number) },
            { u("rq"), u("20261205") }, { u("zjbzbjc"), u("1") }, { u("bjzzcdm"), u("100856") },
            { u("dh"), u("13912345678") } };
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row[it.key()] = it.value();
        insert("dfgzfkd", row);
    }

    // Each call builds a fresh list, which replaces and destroys the previous one, then sets both
    // pickers and runs the search; the default range contains the default report date.
    Tpzbgf_0 &searchList(QDate from = QDate(2026, 12, 1), QDate to = QDate(2026, 12, 15))
    {
        m_list = std::make_unique<Tpzbgf_0>(m_dm);
        m_list->show();
        m_list->findChild<QDateEdit *>(u("DateTimePicker1"))->setDate(from);
        m_list->findChild<QDateEdit *>(u("DateTimePicker2"))->setDate(to);
        m_list->ToolButton1Click();
        return *m_list;
    }

    // recNo counts from 1: row 1 is the first report found, SC1 when SC1 was inserted first.
    Tpzbgf &openReport(int recNo) { return ReportWindowsTest::openReport(*m_dm.CDS_pzbg, recNo); }

    void TearDown() override
    {
        // The flag is reset even if a test leaves the list open, so the next test does not start
        // at 1.
        QualityReportListOpen = u("0");
        ReportWindowsTest::TearDown();
    }
};

// Only SC1 and SC2 of the five are found: SC3 has zjbzbjc 0, SC4 another supplier code, and SC5 a
// date before the range. SC2 falls on the end date, so the upper bound is inclusive.
TEST_F(QualityReportWindowTest, TheListShowsTheReportsForwardedToTheSupplierWithinTheDates)
{
    addReport("SC1", { { u("bt"), u("制动盘早期磨损") } });
    addReport("SC2", { { u("rq"), u("20261215") } });
    addReport("SC3", { { u("zjbzbjc"), u("0") } });
    addReport("SC4", { { u("bjzzcdm"), u("100931") } });
    addReport("SC5", { { u("rq"), u("20261130") } });
    Tpzbgf_0 &list = searchList();
    EXPECT_EQ(QualityReportListOpen, u("1"));
    EXPECT_EQ(m_list->findChild<QLabel *>(u("Label2"))->text(), u("共检索到【2】份报告！"));
    // After the search the current row is the first report, SC1, with its bt.
    EXPECT_EQ(m_dm.CDS_pzbg->fieldByName(u("bt"))->asString(), u("制动盘早期磨损"));
    DataGrid *grid = list.grid();
    EXPECT_FALSE(grid->isColumnVisible(grid->columnOf(u("dh"))));
    EXPECT_EQ(grid->cellLook(0, grid->columnOf(u("rq"))).text, u("2026/12/05"));

    // A range the wrong way round finds nothing, and 打开 then opens nothing.
    searchList(QDate(2026, 12, 15), QDate(2026, 12, 1));
    EXPECT_EQ(m_list->findChild<QLabel *>(u("Label2"))->text(), u("共检索到【0】份报告！"));
    DialogScript none;
    m_list->ToolButton2Click();
    m_list->close();
    EXPECT_EQ(QualityReportListOpen, u("0"));
    EXPECT_FALSE(m_dm.CDS_pzbg->isActive());
}

// The report opens modal and on top, with the phone number shown only as asterisks, the opinion
// memo read-only and saving disabled until toolbutton1 is pressed.
TEST_F(QualityReportWindowTest, TheReportOpensReadOnlyOnTopWithTheUsersPhoneMasked)
{
    addReport("SC1");
    searchList();
    DialogScript script;
    script.expectModal<Tpzbgf>([](Tpzbgf &window) {
        EXPECT_EQ(window.windowTitle(), u("市场质量信息报告"));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        auto *phone = window.findChild<DataLineEdit *>(u("DBEdit_dh"));
        EXPECT_EQ(phone->displayText(), u("***********"));
        EXPECT_EQ(phone->toolTip(), u("请与岚川公司联系！"));
        EXPECT_TRUE(window.findChild<DataMemo *>(u("DBMemo_bjcclyj"))->isReadOnly());
        EXPECT_FALSE(window.findChild<QToolButton *>(u("toolbutton2"))->isEnabled());
        window.close_btnClick();
    });
    m_list->ToolButton2Click();
}

// toolbutton1 unlocks the opinion memo and whitens the handler field; a save writes the opinion,
// the handler and the date, then locks again with the handler greyed to 200,200,200. With no
// handler typed, the signed-in operator is stored. The date is today() rather than the signed-in
// ServerDate.
TEST_F(QualityReportWindowTest, SavingRecordsTheServersDateAndTheOperatorWhenNoHandlerIsTyped)
{
    addReport("SC1");
    addReport("SC2");
    searchList();
    Tpzbgf &window = openReport(1);
    window.toolbutton1Click();
    EXPECT_TRUE(button("toolbutton2")->isEnabled());
    auto *opinion = child<DataMemo>("DBMemo_bjcclyj");
    auto *handler = child<DataLineEdit>("DBEdit_bjcclr");
    EXPECT_FALSE(opinion->isReadOnly());
    EXPECT_EQ(handler->palette().color(QPalette::Base), QColor(255, 255, 255));
    opinion->setPlainText(u("已安排对同批次制动盘抽检。"));
    {
        DialogScript script;
        script.expectMessage()
            .withTitle(u("提示"))
            .withText(u("保存成功！"))
            .withIcon(DialogIcon::Information);
        window.toolbutton2Click();
    }
    EXPECT_EQ(serverText("select bjcclr from dfgzfkd where sqdh = 'SC1'"), u("刘建国"));
    EXPECT_EQ(serverText("select bjcclrq from dfgzfkd where sqdh = 'SC1'"), today());
    EXPECT_EQ(serverText("select bjcclyj from dfgzfkd where sqdh = 'SC1'"),
        u("已安排对同批次制动盘抽检。"));
    EXPECT_FALSE(button("toolbutton2")->isEnabled());
    EXPECT_TRUE(opinion->isReadOnly());
    EXPECT_EQ(handler->palette().color(QPalette::Base), QColor(200, 200, 200));

    window.next_btnClick();
    window.toolbutton1Click();
    handler->setText(u("王丽娟"));
    // setText emits no textEdited, so the signal is raised by hand for the window to treat the
    // handler as typed.
    emit handler->textEdited(handler->text()); // as typing does
    {
        DialogScript script;
        script.expectMessage().withText(u("保存成功！"));
        window.toolbutton2Click();
    }
    EXPECT_EQ(serverText("select bjcclr from dfgzfkd where sqdh = 'SC2'"), u("王丽娟"));
    EXPECT_EQ(serverText("select bjcclrq from dfgzfkd where sqdh = 'SC2'"), today());
}

// The trigger aborts every update of dfgzfkd. The data module first shows the server's own
// message, then the window warns that the save failed and keeps the memo and the save button
// usable.
TEST_F(QualityReportWindowTest, ARefusedSaveKeepsTheFieldsEditable)
{
    addReport("SC1");
    searchList();
    Tpzbgf &window = openReport(1);
    window.toolbutton1Click();
    child<DataMemo>("DBMemo_bjcclyj")->setPlainText(u("不同意"));
    run("create trigger refuse before update on dfgzfkd begin select raise(abort, 'refused'); end");
    DialogScript script;
    script.expectMessage(); // the server's text, from the data module
    script.expectMessage().withText(u("保存失败！")).withIcon(DialogIcon::Warning);
    window.toolbutton2Click();
    EXPECT_TRUE(button("toolbutton2")->isEnabled());
    EXPECT_FALSE(child<DataMemo>("DBMemo_bjcclyj")->isReadOnly());
}

// On the middle of three rows both buttons are enabled; stepping back to row 1 disables prior, and
// stepping forward to row 3 disables next.
TEST_F(QualityReportWindowTest, PagingDisablesTheButtonThatReachedItsEnd)
{
    addReport("SC1");
    addReport("SC2");
    addReport("SC3");
    searchList();
    Tpzbgf &window = openReport(2);
    EXPECT_TRUE(button("prior_btn")->isEnabled());
    EXPECT_TRUE(button("next_btn")->isEnabled());
    window.prior_btnClick();
    EXPECT_FALSE(button("prior_btn")->isEnabled());
    EXPECT_TRUE(button("next_btn")->isEnabled());
    window.next_btnClick();
    EXPECT_TRUE(button("prior_btn")->isEnabled());
    EXPECT_TRUE(button("next_btn")->isEnabled());
    window.next_btnClick();
    EXPECT_FALSE(button("next_btn")->isEnabled());
    EXPECT_EQ(child<DataLineEdit>("DBEdit_sqdh")->text(), u("SC3"));
}

// SC1 holds a picture only in pic7, which shows in frame 8, and hasPhotos turns true. SC2 holds
// only 0xffff marks and a blank, which all count as empty, so the button gives the message and
// hasPhotos turns false.
TEST_F(QualityReportWindowTest, PhotosShowWhenAnyOfTheEightHoldsOneElseTheReportSaysSo)
{
    addReport("SC1", { { u("pic7"), jpeg(90, 60) } });
    addReport("SC2",
        { { u("pic"), QByteArray("0xffff") }, { u("pic1"), QByteArray("0xffff") },
            { u("pic5"), QByteArray(" ") } });
    searchList();
    Tpzbgf &window = openReport(1);
    {
        DialogScript script;
        script.expectModal<Tpic2f>([](Tpic2f &photos) {
            EXPECT_EQ(photos.windowTitle(), u("照片浏览"));
            QCoreApplication::processEvents(); // the frames fill once the window is on screen
            EXPECT_EQ(photos.frames()->picture(8).size(), QSize(90, 60));
            EXPECT_FALSE(photos.frames()->holdsPicture(1));
            photos.reject();
        });
        window.ToolButton3Click();
    }
    EXPECT_TRUE(window.hasPhotos());
    window.next_btnClick();
    DialogScript script;
    script.expectMessage().withTitle(u("信息")).withText(u("此报告中没有照片！"));
    window.ToolButton3Click();
    EXPECT_FALSE(window.hasPhotos());
}

} // namespace
