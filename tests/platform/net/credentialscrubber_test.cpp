#include "platform/net/credentialscrubber.h"

#include <gtest/gtest.h>

struct ScrubCase
{
    const char *text;
    const char *expected;
};

// Names the case in test listings by its input, escaped to plain ASCII.
void PrintTo(const ScrubCase &c, std::ostream *out)
{
    *out << ::testing::PrintToString(std::string(c.text));
}

class CredentialScrubber : public ::testing::TestWithParam<ScrubCase>
{
};

TEST_P(CredentialScrubber, RemovesUserInformationOfEveryAddress)
{
    const ScrubCase &c = GetParam();
    EXPECT_EQ(
        net::stripUrlCredentials(QString::fromUtf8(c.text)).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Addresses, CredentialScrubber,
    ::testing::Values(ScrubCase { "ftp://user:pass@host/a.jpg", "ftp://host/a.jpg" },
        ScrubCase { "http://user@host/", "http://host/" },
        ScrubCase { "HTTP://u:p@10.0.0.1:8080/xev/1.jpg", "HTTP://10.0.0.1:8080/xev/1.jpg" },
        // An unencoded "@" in the password: everything up to the last "@" goes.
        ScrubCase { "http://user:p@ss@host/x", "http://host/x" },
        ScrubCase { "ftp://u:a@b@c@host", "ftp://host" },
        ScrubCase { "error at ftp://a:b@h1/x and http://c:d@h2/y.",
            "error at ftp://h1/x and http://h2/y." },
        ScrubCase { "fetch http://u:p@host failed", "fetch http://host failed" },
        ScrubCase { "line\nhttp://u:p@host\tnext", "line\nhttp://host\tnext" },
        ScrubCase { "用户 http://张三:密码@主机/图片.jpg 失败", "用户 http://主机/图片.jpg 失败" },
        // An "@" after the host belongs to the path and stays.
        ScrubCase { "http://host/mail@example.com", "http://host/mail@example.com" },
        ScrubCase { "http://host/a user@example.com", "http://host/a user@example.com" },
        ScrubCase { "no address here", "no address here" },
        ScrubCase { "mail me at a@b.com", "mail me at a@b.com" }, ScrubCase { "://@", "://" },
        ScrubCase { "", "" }));
