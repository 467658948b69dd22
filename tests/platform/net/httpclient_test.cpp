#include "platform/net/httpclient.h"
#include "tests/platform/net/loopbackports.h"
#include "tests/support/fileservers.h"
#include "tests/support/testfolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <future>

using fileservers::HttpTestServer;

namespace {

class HttpClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning()) << m_server.error().toStdString();
        m_target = testfolders::freshFolder("http-target");
    }

    net::HttpRequest request(const QString &path, int readTimeoutMs = 10000) const
    {
        net::HttpRequest r;
        r.url = m_server.url(path);
        r.connectTimeoutMs = 5000;
        r.readTimeoutMs = readTimeoutMs;
        return r;
    }

    QStringList targetEntries() const
    {
        return QDir(m_target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    HttpTestServer m_server;
    QString m_target;
};

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

} // namespace

TEST_F(HttpClient, GetsABodyIntoMemory)
{
    const QByteArray content = pattern(100000);
    ASSERT_TRUE(fileservers::writeFile(m_server.root() + "/pic/a.jpg", content));

    const net::HttpResponse response = net::httpGet(request("/pic/a.jpg"));
    ASSERT_TRUE(response.result.ok()) << response.result.message.toStdString();
    EXPECT_EQ(response.result.responseCode, 200);
    EXPECT_EQ(response.body, content);
}

TEST_F(HttpClient, TransfersRunSideBySideOnThreads)
{
    // As the server checks do: several threads, each with its own transfer at the same time.
    constexpr int kThreads = 8;
    for (int i = 0; i < kThreads; ++i)
        ASSERT_TRUE(fileservers::writeFile(
            m_server.root() + QStringLiteral("/t/%1.bin").arg(i), pattern(20000 + i)));
    std::vector<std::future<net::HttpResponse>> running;
    for (int i = 0; i < kThreads; ++i)
        running.push_back(std::async(std::launch::async,
            [this, i] { return net::httpGet(request(QStringLiteral("/t/%1.bin").arg(i))); }));
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_EQ(running[i].wait_for(std::chrono::seconds(60)), std::future_status::ready);
        const net::HttpResponse response = running[i].get();
        ASSERT_TRUE(response.result.ok()) << response.result.message.toStdString();
        EXPECT_EQ(response.body, pattern(20000 + i));
    }
}

TEST_F(HttpClient, DownloadsIntoAFileWithProgress)
{
    const QByteArray content = pattern(300000);
    ASSERT_TRUE(fileservers::writeFile(m_server.root() + "/配件图片/图 1.jpg", content));
    const QString local = m_target + "/图 1.jpg";

    net::TransferControl control;
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    control.setProgressHandler([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    const net::TransferResult result
        = net::httpDownload(request("/配件图片/图 1.jpg"), local, &control);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(fileservers::readFile(local), content);
    EXPECT_EQ(lastDone, content.size());
    EXPECT_EQ(lastTotal, content.size());
    EXPECT_EQ(targetEntries(), QStringList { "图 1.jpg" }) << "no temporary file stays";
}

TEST_F(HttpClient, AnErrorStatusFailsWithTheStatusAndLeavesTheOldFile)
{
    struct Case
    {
        QString path;
        net::TransferError error;
        long status;
    };
    const Case cases[] = {
        { "/missing.jpg", net::TransferError::NotFound, 404 },
        { "/status/404", net::TransferError::NotFound, 404 },
        { "/status/500", net::TransferError::HttpStatus, 500 },
        { "/status/403", net::TransferError::HttpStatus, 403 },
        { "/private/a.jpg", net::TransferError::LoginRefused, 401 },
    };
    const QString local = m_target + "/keep.jpg";
    ASSERT_TRUE(fileservers::writeFile(local, "old picture"));
    for (const Case &c : cases) {
        const net::TransferResult toFile = net::httpDownload(request(c.path), local);
        EXPECT_EQ(toFile.error, c.error) << c.path.toStdString();
        EXPECT_EQ(toFile.responseCode, c.status);
        EXPECT_TRUE(toFile.message.contains(QString::number(c.status)))
            << toFile.message.toStdString();
        EXPECT_EQ(fileservers::readFile(local), QByteArray("old picture"));
        EXPECT_EQ(targetEntries(), QStringList { "keep.jpg" });

        const net::HttpResponse inMemory = net::httpGet(request(c.path));
        EXPECT_EQ(inMemory.result.error, c.error);
        EXPECT_TRUE(inMemory.body.isEmpty());
    }
}

TEST_F(HttpClient, BasicAuthenticationFromOptionsOrFromTheAddress)
{
    ASSERT_TRUE(fileservers::writeFile(m_server.root() + "/doc/a.doc", "attachment"));

    net::HttpRequest withOptions = request("/private/doc/a.doc");
    withOptions.credentials = { m_server.user(), m_server.password() };
    net::HttpResponse response = net::httpGet(withOptions);
    ASSERT_TRUE(response.result.ok()) << response.result.message.toStdString();
    EXPECT_EQ(response.body, QByteArray("attachment"));

    net::HttpRequest inAddress = request("/private/doc/a.doc");
    inAddress.url.setUserName(m_server.user());
    inAddress.url.setPassword(m_server.password());
    response = net::httpGet(inAddress);
    ASSERT_TRUE(response.result.ok()) << response.result.message.toStdString();
    EXPECT_EQ(response.body, QByteArray("attachment"));

    net::HttpRequest wrong = request("/private/doc/a.doc");
    wrong.url.setUserName(m_server.user());
    wrong.url.setPassword("wrong-password");
    response = net::httpGet(wrong);
    EXPECT_EQ(response.result.error, net::TransferError::LoginRefused);
    EXPECT_FALSE(response.result.message.contains("wrong-password"));
}

TEST_F(HttpClient, SendsTheUserAgentAndHeadersItIsGiven)
{
    net::HttpRequest r = request("/headers");
    r.userAgent = "Mozilla/5.0 (test agent)";
    r.headers = { { "Accept-Charset", "gbk, *;q=0.5" } };
    const net::HttpResponse response = net::httpGet(r);
    ASSERT_TRUE(response.result.ok()) << response.result.message.toStdString();
    EXPECT_TRUE(response.body.contains("User-Agent: Mozilla/5.0 (test agent)"))
        << response.body.toStdString();
    EXPECT_TRUE(response.body.contains("Accept-Charset: gbk, *;q=0.5"));

    r.headers = { { "X-Injected", "a\r\nEvil: 1" } };
    EXPECT_EQ(net::httpGet(r).result.error, net::TransferError::InvalidRequest);
}

TEST_F(HttpClient, AServerThatSaysNothingTimesOut)
{
    const net::TransferResult result
        = net::httpDownload(request("/silent", 1000), m_target + "/never.jpg");
    EXPECT_EQ(result.error, net::TransferError::TimedOut);
    EXPECT_TRUE(result.message.contains("超时")) << result.message.toStdString();
    EXPECT_TRUE(targetEntries().isEmpty());
}

TEST_F(HttpClient, ATotalTimeOutEndsASlowButSteadyAnswer)
{
    net::HttpRequest r = request("/drip/1000/50", 5000);
    r.totalTimeoutMs = 500;
    EXPECT_EQ(net::httpGet(r).result.error, net::TransferError::TimedOut);
}

TEST_F(HttpClient, ABodyCutShortIsAFailureAndLeavesTheOldFile)
{
    const QString local = m_target + "/keep.jpg";
    ASSERT_TRUE(fileservers::writeFile(local, "old picture"));
    const net::TransferResult result = net::httpDownload(request("/short/100000/40000"), local);
    EXPECT_EQ(result.error, net::TransferError::Failed);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(fileservers::readFile(local), QByteArray("old picture"));
    EXPECT_EQ(targetEntries(), QStringList { "keep.jpg" });
    EXPECT_EQ(
        net::httpGet(request("/short/100000/40000")).result.error, net::TransferError::Failed);
}

TEST_F(HttpClient, CancelHalfWayFromAnotherThreadLeavesNoFile)
{
    // The server sends half of what it announced and then waits, so the cancel always
    // lands in the middle of the transfer.
    const QString local = m_target + "/half.bin";
    net::TransferControl control;
    std::promise<void> halfReceived;
    bool told = false;
    control.setProgressHandler([&](qint64 done, qint64) {
        if (done >= 50000 && !told) {
            told = true;
            halfReceived.set_value();
        }
    });
    auto transfer = std::async(std::launch::async,
        [&] { return net::httpDownload(request("/stall/100000/50000", 60000), local, &control); });
    ASSERT_EQ(
        halfReceived.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    control.cancel();
    ASSERT_EQ(transfer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const net::TransferResult result = transfer.get();
    EXPECT_EQ(result.error, net::TransferError::Cancelled);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_TRUE(targetEntries().isEmpty()) << targetEntries().join(",").toStdString();
}

TEST_F(HttpClient, AHugeBodyIntoMemoryStopsAtItsLimit)
{
    net::HttpRequest r = request("/huge/1073741824");
    r.maxBodyBytes = 1024 * 1024;
    const net::HttpResponse response = net::httpGet(r);
    EXPECT_EQ(response.result.error, net::TransferError::TooLarge);
    EXPECT_TRUE(response.body.isEmpty());
}

TEST_F(HttpClient, RefusesAddressesItDoesNotFetch)
{
    for (const char *address :
        { "https://127.0.0.1/a.jpg", "ftp://127.0.0.1/a.jpg", "file:///etc/passwd", "" }) {
        net::HttpRequest r;
        r.url = QUrl(address);
        EXPECT_EQ(net::httpGet(r).result.error, net::TransferError::InvalidRequest) << address;
        EXPECT_EQ(net::httpDownload(r, m_target + "/x").error, net::TransferError::InvalidRequest);
    }
    EXPECT_TRUE(targetEntries().isEmpty());
}

TEST_F(HttpClient, AMissingTargetFolderIsALocalFileError)
{
    ASSERT_TRUE(fileservers::writeFile(m_server.root() + "/a.jpg", "x"));
    const net::TransferResult result
        = net::httpDownload(request("/a.jpg"), m_target + "/no/such/folder/a.jpg");
    EXPECT_EQ(result.error, net::TransferError::LocalFile);
}

TEST(HttpClientWithoutServer, AClosedPortIsAConnectFailure)
{
    const ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    net::HttpRequest r;
    r.url = net::makeHttpUrl("127.0.0.1", "/a.jpg", closed.port());
    r.credentials = { "user", "secret-password" };
    const net::HttpResponse response = net::httpGet(r);
    EXPECT_EQ(response.result.error, net::TransferError::ConnectFailed);
    EXPECT_TRUE(response.result.message.contains(QString::number(closed.port())))
        << response.result.message.toStdString();
    EXPECT_FALSE(response.result.message.contains("secret-password"));
}
