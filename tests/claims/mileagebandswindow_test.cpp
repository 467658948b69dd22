/*
 * Checks the rule function that refuses mileage bands and the band window opened from the analysis
 * window. SetUp stores two bands for supplier 100856 and one for supplier 100931, then shows the
 * analysis window and answers the filter dialog that the window opens from the event loop. bands
 * opens the band window through ToolButton5Click, lets the test drive it, and rejects it. stored
 * reads the supplier's saved bands back from the server. In these tests BitBtn2 starts a new row,
 * BitBtn3 edits the current one, BitBtn4 deletes it, and BitBtn1 saves, reporting success or
 * failure in a message.
 */
#include "claims/analysisdialog.h"
#include "claims/analysiswindow.h"
#include "claims/mileagebands.h"
#include "claims/mileagebandswindow.h"
#include "tests/claims/claimserverfixture.h"

#include "platform/dialogs/dialogscript.h"

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// An empty refusal means the rows are accepted, as with an empty list. A null number or mileage,
// or text that is not an integer such as "5千", is refused, while " 3 " is accepted, so text is
// trimmed first. A repeated number is refused even when the mileages differ.
TEST(MileageBandsRefusal, WholeNumbersAndUniqueNumbers)
{
    using Rows = QVector<MileageBandRow>;
    const struct
    {
        Rows rows;
        const char *refusal;
    } cases[] = {
        { Rows { { qint64(1), qint64(5000) }, { qint64(2), qint64(10000) } }, "" },
        { Rows {}, "" },
        { Rows { { QVariant(), qint64(5000) } }, "编号和行驶里程必须输入整数！" },
        { Rows { { qint64(1), QVariant() } }, "编号和行驶里程必须输入整数！" },
        { Rows { { u("1"), u("5千") } }, "编号和行驶里程必须输入整数！" },
        { Rows { { u(" 3 "), u("5000") } }, "" },
        { Rows { { qint64(1), qint64(5000) }, { qint64(1), qint64(9000) } }, "编号不能重复！" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(mileageBandsRefusal(c.rows), u(c.refusal));
}

class MileageBandsWindowTest : public ClaimServerTest
{
protected:
    void SetUp() override
    {
        ClaimServerTest::SetUp();
        run("insert into xslc_ptc (bjzzcdm, bh, xslc) values ('100856', 1, 10000), "
            "('100856', 2, 50000), ('100931', 1, 7000)");
        // Kept as a raw pointer and closed in TearDown, not deleted.
        m_window = new Tcountanalyzef(m_dm);
        DialogScript script;
        // The filter dialog appears from the event loop once the window shows, so waitForDialog
        // pumps events until the script has met it.
        script.expectModal<Tfilterf>([](Tfilterf &dialog) { dialog.BitBtn2Click(); });
        m_window->show();
        waitForDialog(script);
    }

    void TearDown() override
    {
        m_window->close();
        ClaimServerTest::TearDown();
    }

    // 里程, with the band window driven by the function.
    void bands(std::function<void(Txslcf &)> drive)
    {
        DialogScript script;
        script.expectModal<Txslcf>([drive](Txslcf &window) {
            drive(window);
            // Rejecting the band window ends its modal run, so ToolButton5Click returns to the
            // test.
            window.reject();
        });
        m_window->ToolButton5Click();
    }

    QStringList stored()
    {
        QStringList rows;
        // Only supplier 100856's rows are read, ordered by number, each as "number:mileage".
        for (const PacketRow &row :
            m_server.query(u("select bh, xslc from xslc_ptc where bjzzcdm = '100856' order by bh"))
                .rows)
            rows.append(row.values[0].toString() + u(":") + row.values[1].toString());
        return rows;
    }

    void set(const char *field, const QVariant &value)
    {
        // This writes into the current record of CDS_xslc, which must already be in insert or edit
        // state.
        m_dm.CDS_xslc->fieldByName(u(field))->setValue(value);
    }

    static void expectSaved(DialogScript &script, bool saved)
    {
        if (saved)
            script.expectMessage()
                .withTitle(u("信息"))
                .withIcon(DialogIcon::Information)
                .withText(u("数据保存成功！"));
        else
            script.expectMessage()
                .withTitle(u("信息"))
                .withIcon(DialogIcon::Warning)
                .withText(u("数据保存失败！"));
    }

    Tcountanalyzef *m_window = nullptr;
};

TEST_F(MileageBandsWindowTest, AddEditDeleteAndSave)
{
    bands([this](Txslcf &window) {
        EXPECT_EQ(window.windowTitle(), u("行驶里程设定"));
        EXPECT_EQ(m_dm.CDS_xslc->recordCount(), 2);
        DialogScript script;
        expectSaved(script, true); // nothing to send
        // A save with no pending changes still reports success.
        window.BitBtn1Click();
        window.BitBtn2Click();
        set("bh", qint64(3));
        set("xslc", qint64(100000));
        // Starting from 1:10000 and 2:50000, the steps add 3:100000, change band 1 to 8000 and
        // delete band 2, leaving 1:8000 and 3:100000.
        m_dm.CDS_xslc->first();
        window.BitBtn3Click();
        set("xslc", qint64(8000));
        m_dm.CDS_xslc->locate(u("bh"), qint64(2));
        window.BitBtn4Click();
        expectSaved(script, true);
        window.BitBtn1Click();
    });
    EXPECT_EQ(stored(), QStringList({ u("1:8000"), u("3:100000") }));
    // The other supplier's band must survive the save untouched.
    EXPECT_EQ(m_server.query(u("select count(*) from xslc_ptc where bjzzcdm = '100931'"))
                  .rows[0]
                  .values[0]
                  .toInt(),
        1);
}

TEST_F(MileageBandsWindowTest, BandsThatCannotBeKeysNeverReachTheServer)
{
    bands([this](Txslcf &window) {
        DialogScript script;
        window.BitBtn2Click();
        set("bh", qint64(2));
        set("xslc", qint64(70000));
        // Number 2 is already taken, so the save warns and reports failure without sending
        // anything.
        script.expectMessage().withTitle(u("警告")).withText(u("编号不能重复！"));
        expectSaved(script, false);
        window.BitBtn1Click();
        // The refused row stays current, and edit() reopens it so its number can be cleared.
        m_dm.CDS_xslc->edit();
        set("bh", QVariant());
        script.expectMessage().withTitle(u("警告")).withText(u("编号和行驶里程必须输入整数！"));
        expectSaved(script, false);
        window.BitBtn1Click();
    });
    // Both refusals leave the stored bands unchanged.
    EXPECT_EQ(stored(), QStringList({ u("1:10000"), u("2:50000") }));
}

TEST_F(MileageBandsWindowTest, ARefusedSaveKeepsTheEditsForARetry)
{
    bands([this](Txslcf &window) {
        // Another operator takes number 3 meanwhile.
        run("insert into xslc_ptc (bjzzcdm, bh, xslc) values ('100856', 3, 20000)");
        DialogScript script;
        window.BitBtn2Click();
        set("bh", qint64(3));
        set("xslc", qint64(90000));
        // The server refuses the row whose number is now taken. Its message text is not checked,
        // only that one appears before the failure.
        script.expectMessage(); // the server's words on the refused row
        expectSaved(script, false);
        window.BitBtn1Click();
        // The refused insert is still pending, so it can be corrected and sent again.
        EXPECT_EQ(m_dm.CDS_xslc->changeCount(), 1);
        // Corrected and saved again.
        m_dm.CDS_xslc->locate(u("xslc"), qint64(90000));
        window.BitBtn3Click();
        set("bh", qint64(4));
        expectSaved(script, true);
        window.BitBtn1Click();
        // The successful save leaves no pending changes.
        EXPECT_EQ(m_dm.CDS_xslc->changeCount(), 0);
    });
    EXPECT_EQ(stored(), QStringList({ u("1:10000"), u("2:50000"), u("3:20000"), u("4:90000") }));
}

TEST_F(MileageBandsWindowTest, DeleteOnNoBandsSaysSo)
{
    // With every band deleted, the window opens over an empty dataset.
    run("delete from xslc_ptc");
    bands([](Txslcf &window) {
        DialogScript script;
        script.expectMessage()
            .withTitle(u("警告"))
            .withIcon(DialogIcon::Warning)
            .withText(u("当前没有记录！"));
        window.BitBtn4Click();
    });
}

} // namespace
