#include "core/messaging/noticecontentwindow.h"
#include "core/messaging/noticesql.h"
#include "tests/core/messaging/noticefixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

class NoticeContentTest : public NoticeTest
{
protected:
    void SetUp() override
    {
        NoticeTest::SetUp();
        ClientDataSet *notices = m_dm.cds_tzggml;
        notices->close();
        notices->setCommandText(notices::newestNoticesSql(QStringLiteral("100856")));
        notices->open();
    }
};

TEST_F(NoticeContentTest, previousAndNextMoveTheListsNoticesAndFillTheFields)
{
    DialogScript dialogs;
    RecordingLauncher launcher;
    ClientDataSet *notices = m_dm.cds_tzggml;
    Tggbjf content(m_dm, notices);
    content.show();
    const auto field = [&content](const char *name) {
        return content.findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    };
    // On the first of 2026000006, 4, 3, 2, 1.
    EXPECT_FALSE(content.priorButton()->isEnabled());
    EXPECT_TRUE(content.nextButton()->isEnabled());
    EXPECT_EQ(content.findChild<QPlainTextEdit *>(QStringLiteral("bt_mem"))->toPlainText(),
        QStringLiteral("关于开展冬季服务活动的通知"));
    EXPECT_EQ(
        content.attachmentEdit(2)->text(), QStringLiteral("/xev/gg/2026000006/活动零件清单.xlsx"));
    EXPECT_EQ(field("tzbh_edt"), QStringLiteral("GG-2026-006"));
    EXPECT_EQ(content.findChild<QDateEdit *>(QStringLiteral("rq_dtp"))->date(), QDate(2026, 12, 3));

    for (int step = 0; step < 4; ++step)
        content.nextButton()->click();
    EXPECT_EQ(notices->recNo(), 5);
    EXPECT_TRUE(content.priorButton()->isEnabled());
    EXPECT_FALSE(content.nextButton()->isEnabled());
    EXPECT_EQ(field("bm_edt"), QStringLiteral("销售公司服务部"));
    EXPECT_EQ(field("lxr_edt"), QStringLiteral("马立新"));
    EXPECT_EQ(field("lxdh_edt"), QStringLiteral("0531-85901001"));
    EXPECT_EQ(field("lb_edt"), QStringLiteral("通知"));
    EXPECT_EQ(
        content.findChild<QLabel *>(QStringLiteral("czymc_lbl"))->text(), QStringLiteral("马立新"));

    content.priorButton()->click();
    EXPECT_EQ(notices->recNo(), 4);
    EXPECT_EQ(field("tzbh_edt"), QStringLiteral("GG-2026-002"));
    // Moving writes no receipt: 2026000003 and 2026000004 were passed on the way.
    EXPECT_EQ(receipt(QStringLiteral("2026000003")).value(0), QStringLiteral("0"));
    EXPECT_EQ(receipt(QStringLiteral("2026000004")).value(0), QStringLiteral("0"));

    // Its download opens both attachments at the attachment host, without a receipt.
    content.downloadButton()->click();
    ASSERT_EQ(launcher.launches().size(), 2);
    EXPECT_EQ(launcher.launches().at(1).url,
        QUrl(QStringLiteral("http://127.0.0.2/xev/gg/2026000002/问题清单.xlsx")));
    content.AttachmentPopupClick(1);
    ASSERT_EQ(launcher.launches().size(), 3);
    EXPECT_EQ(launcher.launches().at(2).url.host(), QStringLiteral("127.0.0.1"));
    dialogs.expectMessage().withText(QStringLiteral("此通知没有附件！"));
    content.AttachmentPopupClick(5);
    EXPECT_EQ(launcher.launches().size(), 3);
}

TEST_F(NoticeContentTest, anEmptyListDisablesBothMovesAndEmptiesTheSubject)
{
    ClientDataSet *notices = m_dm.cds_tzggml;
    notices->close();
    notices->setCommandText(notices::newestNoticesSql(QStringLiteral("nobody")));
    notices->open();
    Tggbjf content(m_dm, notices);
    content.findChild<QPlainTextEdit *>(QStringLiteral("bt_mem"))
        ->setPlainText(QStringLiteral("x"));
    content.show();
    EXPECT_FALSE(content.priorButton()->isEnabled());
    EXPECT_FALSE(content.nextButton()->isEnabled());
    EXPECT_EQ(
        content.findChild<QPlainTextEdit *>(QStringLiteral("bt_mem"))->toPlainText(), QString());
}
