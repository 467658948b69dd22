#include "platform/net/httpclient.h"

#include <gtest/gtest.h>

TEST(MakeHttpUrl, KeepsServerDataInItsPlace)
{
    struct Case
    {
        QString host;
        QString path;
        quint16 port;
        const char *expected;
    };
    const Case cases[] = {
        { "10.1.2.3", "pic/20240101_a.jpg", 80, "http://10.1.2.3/pic/20240101_a.jpg" },
        { "10.1.2.3", "/pic/a.jpg", 8080, "http://10.1.2.3:8080/pic/a.jpg" },
        // Characters that would end or redirect the path stay part of the file name.
        { "host", "/pic/a?b#c.jpg", 80, "http://host/pic/a%3Fb%23c.jpg" },
        { "host", "/pic/100%.jpg", 80, "http://host/pic/100%25.jpg" },
        { "host", "/pic/u:p@other/x.jpg", 80, "http://host/pic/u:p@other/x.jpg" },
        { "host", "/图片/配件.jpg", 80, "http://host/%E5%9B%BE%E7%89%87/%E9%85%8D%E4%BB%B6.jpg" },
    };
    for (const Case &c : cases) {
        const QUrl url = net::makeHttpUrl(c.host, c.path, c.port);
        EXPECT_TRUE(net::isFetchableUrl(url)) << c.expected;
        EXPECT_EQ(url.toEncoded().toStdString(), std::string(c.expected));
        EXPECT_EQ(url.host(), c.host);
    }
}

TEST(MakeHttpUrl, AHostThatIsNoHostGivesNoAddress)
{
    for (const QString host : { "", "evil.com/x", "u:p@host", "host?x", "a b" })
        EXPECT_FALSE(net::isFetchableUrl(net::makeHttpUrl(host, "/a.jpg"))) << host.toStdString();
}

TEST(MakeHttpUrl, CarriesAQuery)
{
    QUrlQuery query;
    query.addQueryItem("ip", "1.2.3.4");
    query.addQueryItem("json", "true");
    EXPECT_EQ(net::makeHttpUrl("lookup.example", "/ipJson.jsp", 80, query).toEncoded(),
        QByteArray("http://lookup.example/ipJson.jsp?ip=1.2.3.4&json=true"));
}

TEST(UrlSchemes, FetchOnlyHttpHandOverAlsoHttps)
{
    struct Case
    {
        const char *url;
        bool fetchable;
        bool handOver;
    };
    const Case cases[] = {
        { "http://host/a.mp4", true, true },
        { "HTTP://host/a.mp4", true, true },
        { "https://host/a.mp4", false, true },
        { "ftp://host/a.mp4", false, false },
        { "file:///etc/passwd", false, false },
        { "javascript:alert(1)", false, false },
        { "/relative/a.mp4", false, false },
        { "", false, false },
    };
    for (const Case &c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(net::isFetchableUrl(url), c.fetchable) << c.url;
        EXPECT_EQ(net::isHandOverUrl(url), c.handOver) << c.url;
    }
}
