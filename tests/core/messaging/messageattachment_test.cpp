#include "core/messaging/messagecompose.h"
#include "core/messaging/messagereply.h"
#include "core/messaging/recipientpicker.h"
#include "core/services/transferwindow.h"
#include "tests/core/messaging/messagefixture.h"
#include "tests/support/fileservers.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

namespace {

using fileservers::FtpTestServer;
using fileservers::HttpTestServer;

constexpr int kWaitMs = 60000;

void runTransfer(Tfjscf &window)
{
    window.Timer1Timer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isTransferFinished(); }, kWaitMs));
}

// Bytes of every value, so that nothing on the way may treat the file as text.
QByteArray attachmentBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char((i * 37 + i / 256) % 256));
    return bytes;
}

} // namespace

class MessageAttachmentTest : public MessageTest
{
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        ASSERT_TRUE(m_ftp.isRunning()) << m_ftp.error().toStdString();
        ASSERT_TRUE(m_http.isRunning()) << m_http.error().toStdString();
        m_dm.FtpUser = m_ftp.user();
        m_dm.FtpPassword = m_ftp.password();
        m_dm.FtpDir = QStringLiteral("/private/fj/");
        m_dm.HttpUser = m_http.user();
        m_dm.HttpPassword = m_http.password();
        m_dm.HttpPort = QString::number(m_http.port());
        Txxhfxf::setAttachmentFtpPort(m_ftp.port());
        m_local = m_folder + QStringLiteral("/报告.bin");
        ASSERT_TRUE(fileservers::writeFile(m_local, attachmentBytes()));
        prepareRecipients(*m_dm.cds_jsr);
        m_dm.cds_jsr->emptyDataSet();
        m_dm.cds_jsr->append();
        m_dm.cds_jsr->fieldByName("czydm")->setValue(QStringLiteral("300101"));
        m_dm.cds_jsr->fieldByName("czymc")->setValue(QStringLiteral("马立新"));
        m_dm.cds_jsr->fieldByName("fwzh")->setValue(QStringLiteral("XS01"));
        m_dm.cds_jsr->post();
    }

    void TearDown() override
    {
        Txxhfxf::setAttachmentFtpPort(21);
        MessageTest::TearDown();
    }

    qint64 messageCount()
    {
        return m_server.query("select count(*) from ywxx").rows.first().values.at(0).toLongLong();
    }

    // Composes a new message with the local file attached and presses 发送.
    void send(DialogScript &dialogs)
    {
        Txxhfxf compose(m_dm);
        compose.show();
        compose.findChild<QPlainTextEdit *>("fsnr_mem")->setPlainText(QStringLiteral("见附件"));
        compose.findChild<QLineEdit *>("url_edt")->setText(m_local);
        compose.findChild<QPushButton *>("send_btn")->click();
        dialogs.verifyAllConsumed();
    }

    FtpTestServer m_ftp;
    HttpTestServer m_http;
    QString m_local;
};

TEST_F(MessageAttachmentTest, anAttachmentIsUploadedUnderAUniqueNameAndDownloadedBackIdentical)
{
    QString url;
    {
        DialogScript dialogs;
        dialogs.expectModal<Tfjscf>(runTransfer);
        dialogs.expectMessage().withText(QStringLiteral("信息已成功发送！"));
        send(dialogs);
        const DataPacket rows
            = m_server.query("select url, bh from ywxx where jsrdm='300101' and fsnr='见附件'");
        ASSERT_EQ(rows.rows.size(), 1);
        url = rows.rows.first().values.at(0).toString();
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/private/fj/XX[0-9]{14}_[0-9a-f]{16}\\.bin$"))
                    .match(url)
                    .hasMatch())
        << url.toStdString();
    ASSERT_EQ(fileservers::readFile(m_ftp.root() + url), attachmentBytes());
    // The file server publishes what FTP stored: its HTTP tree asks for the account below
    // /private/.
    ASSERT_TRUE(fileservers::writeFile(
        m_http.root() + url.mid(int(qstrlen("/private"))), attachmentBytes()));

    signInAs(QStringLiteral("300101"), QStringLiteral("马立新"));
    ClientDataSet *messages = m_dm.cds_ywxx;
    messages->close();
    messages->setCommandText(QStringLiteral("select * from ywxx where jsrdm='300101'"));
    messages->open();
    ASSERT_TRUE(messages->locate(QStringLiteral("url"), url));

    DialogScript dialogs;
    Tzxhff reader(m_dm);
    reader.show();
    EXPECT_TRUE(reader.findChild<QLabel *>("attachment_lbl")->isVisibleTo(&reader));
    const QString saved = m_folder + QStringLiteral("/back");
    dialogs.expectSaveFile(saved);
    dialogs.expectModal<Tfjscf>(runTransfer);
    reader.AttachmentClick();
    ASSERT_GE(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().at(0).file.fileName, url.section(QLatin1Char('/'), -1));
    EXPECT_EQ(fileservers::readFile(saved + QStringLiteral(".bin")), attachmentBytes());
    // The account went with the first request, beside the address: nothing was refused
    // first, and no log line holds it.
    EXPECT_EQ(logTexts().filter(QStringLiteral("fjxz-")), QStringList { "fjxz-DownloadURL OK" });
    for (const QString &line : logTexts())
        EXPECT_FALSE(line.contains(m_http.password())) << line.toStdString();
}

TEST_F(MessageAttachmentTest, anAttachmentPathNamingAnotherHostIsRefusedBeforeAnythingIsSent)
{
    // A listener standing for the other host: it must never hear from the client.
    QTcpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    const QString path
        = QStringLiteral("@127.0.0.1:") + QString::number(elsewhere.serverPort()) + "/fj/a.doc";
    addMessage(QStringLiteral("0000000901"), QStringLiteral("300101"), signInState().OperatorCode,
        QStringLiteral("1"));
    m_server.execute(QStringLiteral("update ywxx set url=? where bh='0000000901'"), { path });
    ClientDataSet *messages = m_dm.cds_ywxx;
    messages->close();
    messages->setCommandText(QStringLiteral("select * from ywxx where bh='0000000901'"));
    messages->open();

    DialogScript dialogs;
    Tzxhff reader(m_dm);
    reader.show();
    dialogs.expectMessage()
        .withTitle(QStringLiteral("提示"))
        .withText(QStringLiteral("附件地址不正确，不能下载！"));
    reader.AttachmentClick();
    dialogs.verifyAllConsumed();
    EXPECT_FALSE(elsewhere.waitForNewConnection(200));
}

TEST_F(MessageAttachmentTest, aFailedUploadSendsNoMessage)
{
    m_dm.FtpPassword = QStringLiteral("wrong");
    const qint64 before = messageCount();
    DialogScript dialogs;
    dialogs.expectModal<Tfjscf>([](Tfjscf &window) {
        runTransfer(window);
        window.SpeedButton1()->click();
    });
    dialogs.expectMessage().withIcon(DialogIcon::Warning);
    dialogs.expectMessage(DialogButton::Yes).withText(QStringLiteral("你确定要取消附件传送吗？"));
    dialogs.expectMessage()
        .withTitle(QStringLiteral("警告"))
        .withText(QStringLiteral("附件上传失败，请检查网络是否畅通！"))
        .withIcon(DialogIcon::Warning);
    send(dialogs);
    EXPECT_EQ(messageCount(), before);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}
