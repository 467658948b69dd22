#include "core/messaging/noticecontentwindow.h"
#include "core/messaging/noticelistwindow.h"
#include "tests/core/messaging/noticefixture.h"

#include "platform/dialogs/filefilter.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/waitarea.h"

#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString kNoRecord = QStringLiteral("当前没有记录！");
const QString kNoAttachment = QStringLiteral("此通知没有附件！");

QString resultText(Tinformf &list)
{
    return list.findChild<QLabel *>(QStringLiteral("result_lbl"))->text();
}

QToolButton *button(QWidget &window, const char *name)
{
    return window.findChild<QToolButton *>(QString::fromLatin1(name));
}

} // namespace

class NoticeListTest : public NoticeTest
{
protected:
    // Eight older notices, so that the supplier has more than ten on show.
    void addOldNotices()
    {
        for (int i = 1; i <= 8; ++i)
            addNotice(QStringLiteral("202500000%1").arg(i), QStringLiteral("2025060%1").arg(i));
    }
};

TEST_F(NoticeListTest, showsTheTenNewestNoticesWhateverTheirDate)
{
    addOldNotices();
    DialogScript dialogs;
    Tinformf list(m_dm);
    list.show();
    EXPECT_EQ(NoticeListOpen, QStringLiteral("1"));
    EXPECT_EQ(shownKeys(),
        QStringList({ "2026000006", "2026000004", "2026000003", "2026000002", "2026000001",
            "2025000008", "2025000007", "2025000006", "2025000005", "2025000004" }));
    EXPECT_EQ(resultText(list), QStringLiteral("共检索到【10】条通知信息！"));
    EXPECT_EQ(list.findChild<QDateEdit *>(QStringLiteral("rq_dtp"))->date(), QDate(2026, 12, 1));
    EXPECT_EQ(list.findChild<QDateEdit *>(QStringLiteral("rq_dtp2"))->date(), QDate(2026, 12, 15));
    // Shown again after a hide (a minimised child restored), it does not load again.
    list.hide();
    addNotice(QStringLiteral("2026000010"), QStringLiteral("20261214"));
    list.show();
    EXPECT_EQ(shownKeys().value(0), QStringLiteral("2026000006"));
    list.close();
    EXPECT_EQ(NoticeListOpen, QStringLiteral("0"));
}

TEST_F(NoticeListTest, aSupplierWithoutNoticesSeesAnEmptyListAndCannotOpenOne)
{
    signInState().SupplierCode = QStringLiteral("100931' or '1'='1");
    DialogScript dialogs;
    Tinformf list(m_dm);
    list.show();
    EXPECT_TRUE(m_dm.cds_tzggml->isEmpty());
    EXPECT_EQ(resultText(list), QString());
    dialogs.expectMessage()
        .withTitle(QStringLiteral("警告"))
        .withText(kNoRecord)
        .withIcon(DialogIcon::Warning);
    list.OpenClick();
    // Download, export and the popups do nothing on an empty list.
    RecordingLauncher launcher;
    list.DownloadClick();
    list.ExportClick();
    list.MarkPopupClick(1);
    EXPECT_TRUE(launcher.launches().isEmpty());
}

TEST_F(NoticeListTest, searchesByPublishingDate)
{
    addOldNotices();
    const struct
    {
        QDate from;
        QDate to;
        QStringList keys;
    } cases[] = {
        // The default dates: this month's only (2026000005 is withdrawn).
        { QDate(2026, 12, 1), QDate(2026, 12, 15), { "2026000006" } },
        // Both ends included.
        { QDate(2026, 1, 8), QDate(2026, 3, 16), { "2026000001", "2026000002" } },
        { QDate(2025, 6, 3), QDate(2025, 6, 4), { "2025000003", "2025000004" } },
        { QDate(2027, 1, 1), QDate(2027, 1, 31), {} },
    };
    DialogScript dialogs;
    Tinformf list(m_dm);
    list.show();
    for (const auto &entry : cases) {
        list.findChild<QDateEdit *>(QStringLiteral("rq_dtp"))->setDate(entry.from);
        list.findChild<QDateEdit *>(QStringLiteral("rq_dtp2"))->setDate(entry.to);
        button(list, "search_btn")->click();
        QStringList keys = shownKeys();
        keys.sort();
        EXPECT_EQ(keys, entry.keys) << entry.from.toString().toStdString();
        EXPECT_EQ(
            resultText(list), QStringLiteral("共检索到【%1】条通知信息！").arg(entry.keys.size()));
        EXPECT_EQ(list.findChild<WaitArea *>(QStringLiteral("wait_pbx"))->text(), QString());
    }
}

TEST_F(NoticeListTest, theGridShowsAttachmentMarksAndTheDateWithSlashes)
{
    addNotice(QStringLiteral("2026000009"), QStringLiteral("20261210"),
        { QStringLiteral("/xev/a.pdf"), QString(), QStringLiteral(" /xev/c.pdf ") });
    DialogScript dialogs;
    Tinformf list(m_dm);
    list.show();
    ASSERT_EQ(shownKeys().value(0), QStringLiteral("2026000009"));
    const DataGrid *grid = list.findChild<DataGrid *>(QStringLiteral("DBGrid1"));
    QStringList marks;
    for (int column = 0; column < 5; ++column)
        marks.append(grid->cellLook(0, column).text);
    EXPECT_EQ(marks, QStringList({ "√", "", "√", "", "" }));
    EXPECT_EQ(grid->columnTitle(4), QStringLiteral("附件5"));
    EXPECT_EQ(
        grid->cellLook(0, grid->columnOf(QStringLiteral("rq"))).text, QStringLiteral("2026/12/10"));
    EXPECT_EQ(grid->cellLook(0, 0).color, QColor(Qt::red));
    EXPECT_TRUE(grid->cellLook(0, 0).font.bold());
    EXPECT_EQ(grid->columnEntry(2)->popupMenu, list.markPopup(3));
}

TEST_F(NoticeListTest, openingWritesTheReceiptOnceAndShowsTheNotice)
{
    DialogScript dialogs;
    Tinformf list(m_dm);
    list.show();
    ASSERT_TRUE(m_dm.cds_tzggml->locate(QStringLiteral("bh"), QStringLiteral("2026000003")));
    QString subject;
    dialogs.expectModal<Tggbjf>([&](Tggbjf &content) {
        subject = content.findChild<QPlainTextEdit *>(QStringLiteral("bt_mem"))->toPlainText();
        button(content, "exit_btn")->click();
    });
    list.OpenClick();
    EXPECT_EQ(subject, QStringLiteral("索赔旧件返回流程说明"));
    const QStringList first = receipt(QStringLiteral("2026000003"));
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first.at(0), QStringLiteral("1"));
    EXPECT_EQ(first.at(1).size(), 14);
    EXPECT_EQ(first.mid(2), QStringList({ "600001", "刘建国" }));

    // Another operator opens it again: the first receipt stays.
    signInState().OperatorCode = QStringLiteral("600002");
    signInState().OperatorName = QStringLiteral("王丽娟");
    dialogs.expectModal<Tggbjf>([&](Tggbjf &content) { content.reject(); });
    list.OpenClick();
    EXPECT_EQ(receipt(QStringLiteral("2026000003")), first);
    // A notice acknowledged in the demo data keeps its receipt too; a double click opens
    // as 打开 does.
    ASSERT_TRUE(m_dm.cds_tzggml->locate(QStringLiteral("bh"), QStringLiteral("2026000001")));
    dialogs.expectModal<Tggbjf>([&](Tggbjf &content) { content.reject(); });
    emit list.findChild<DataGrid *>(QStringLiteral("DBGrid1"))->cellDoubleClicked(4, 6);
    EXPECT_EQ(receipt(QStringLiteral("2026000001")),
        QStringList({ "1", "20260109083512", "600001", "刘建国" }));
}

TEST_F(NoticeListTest, downloadOpensEveryAttachmentAtTheAttachmentHost)
{
    // Attachments 1 and 3; the path's "@", "?" and "#" stay in the path.
    addNotice(QStringLiteral("2026000009"), QStringLiteral("20261210"),
        { QStringLiteral("/xev/gg/a@b?.pdf"), QString(), QStringLiteral("xev/gg/清单#1.xlsx") });
    DialogScript dialogs;
    RecordingLauncher launcher;
    Tinformf list(m_dm);
    list.show();
    ASSERT_EQ(shownKeys().value(0), QStringLiteral("2026000009"));
    button(list, "download_btn")->click();
    ASSERT_EQ(launcher.launches().size(), 2);
    QStringList paths;
    for (const RecordedLaunch &launch : launcher.launches()) {
        EXPECT_EQ(launch.kind, RecordedLaunch::Kind::Open);
        EXPECT_EQ(launch.url.scheme(), QStringLiteral("http"));
        EXPECT_EQ(launch.url.host(), QStringLiteral("127.0.0.2"));
        EXPECT_EQ(launch.url.port(), -1);
        EXPECT_TRUE(launch.url.userInfo().isEmpty());
        paths.append(launch.url.path());
    }
    EXPECT_EQ(paths, QStringList({ "/xev/gg/a@b?.pdf", "/xev/gg/清单#1.xlsx" }));
    EXPECT_EQ(receipt(QStringLiteral("2026000009")).value(0), QStringLiteral("1"));

    // A notice without attachments: the warning, and still the receipt.
    ASSERT_TRUE(m_dm.cds_tzggml->locate(QStringLiteral("bh"), QStringLiteral("2026000003")));
    dialogs.expectMessage().withTitle(QStringLiteral("警告")).withText(kNoAttachment);
    list.DownloadClick();
    EXPECT_EQ(launcher.launches().size(), 2);
    EXPECT_EQ(receipt(QStringLiteral("2026000003")).value(0), QStringLiteral("1"));
}

TEST_F(NoticeListTest, theMarkPopupsOpenOneAttachmentAtTheServerAddressWithoutAReceipt)
{
    addNotice(QStringLiteral("2026000009"), QStringLiteral("20261210"),
        { QStringLiteral("/xev/a.pdf"), QString(), QStringLiteral(" /xev/c.pdf ") });
    DialogScript dialogs;
    RecordingLauncher launcher;
    Tinformf list(m_dm);
    list.show();
    list.markPopup(3)->actions().value(0)->trigger();
    ASSERT_EQ(launcher.launches().size(), 1);
    EXPECT_EQ(launcher.launches().at(0).url, QUrl(QStringLiteral("http://127.0.0.1/xev/c.pdf")));
    dialogs.expectMessage().withTitle(QStringLiteral("警告")).withText(kNoAttachment);
    list.markPopup(2)->actions().value(0)->trigger();
    EXPECT_EQ(launcher.launches().size(), 1);
    EXPECT_EQ(receipt(QStringLiteral("2026000009")).value(0), QStringLiteral("0"));
}

TEST_F(NoticeListTest, anAttachmentNoProgramCanOpenSaysWhy)
{
    addNotice(
        QStringLiteral("2026000009"), QStringLiteral("20261210"), { QStringLiteral("/xev/a.pdf") });
    DialogScript dialogs;
    RecordingLauncher launcher;
    launcher.setAnswer({ LaunchError::OpenFailed,
        QStringLiteral("没有能打开它的程序: http://127.0.0.1/xev/a.pdf") });
    Tinformf list(m_dm);
    list.show();
    dialogs.expectMessage()
        .withTitle(QStringLiteral("警告"))
        .withText(QStringLiteral("附件打不开：没有能打开它的程序: http://127.0.0.1/xev/a.pdf"));
    list.markPopup(1)->actions().value(0)->trigger();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(launcher.launches().size(), 1);
}

TEST_F(NoticeListTest, exportsTheGridThroughTheWindowsSaveDialog)
{
    DialogScript dialogs;
    Tinformf list(m_dm);
    list.show();
    const QString name = m_folder + QStringLiteral("/通知.xls");
    dialogs.expectSaveFile(name).withTitle(QStringLiteral("导出成EXCEL文档"));
    dialogs.expectMessage()
        .withTitle(QStringLiteral("提示"))
        .withText(name + QStringLiteral("文件保存成功！"));
    button(list, "export_btn")->click();
    // The dialog lists the workbooks there are and gives a typed name their extension.
    const FileRequest offered = dialogs.calls().value(0).file;
    ASSERT_EQ(offered.filter, QStringLiteral("Microsft Excel|*.xls"));
    EXPECT_EQ(withDefaultExtension(QStringLiteral("/tmp/通知"), parseFileFilter(offered.filter), 1,
                  offered.defaultExt),
        QStringLiteral("/tmp/通知.xls"));
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_EQ(list.findChild<WaitArea *>(QStringLiteral("wait_pbx"))->text(), QString());
}
