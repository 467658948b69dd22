/*
 * Checks how applyServerParameter turns code and value rows into a ServerParameters. read feeds
 * the rows in order into one fresh struct. A parameterised suite checks which port and
 * settlement-day values survive against the defaults 80 and 01. The plain tests check exact code
 * matching, that the later row wins, trimming, and the percent encoding kept for the HTTP
 * password.
 */
#include "core/connection/datamoduleparameters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<const char *, const char *>>;

// Rows are applied in order to one default-constructed struct, so a later row with the same code
// acts on what earlier rows left. An empty list gives the defaults, 80 and 01 in the cases below.
ServerParameters read(const Rows &rows)
{
    ServerParameters parameters;
    for (const auto &[code, value] : rows)
        applyServerParameter(parameters, QString::fromUtf8(code), QString::fromUtf8(value));
    return parameters;
}

// One list of rows, with the HttpPort and SettlementDay texts expected after applying it.
struct PortCase
{
    Rows rows;
    const char *httpPort;
    const char *settlementDay;
};

// Lets gtest name a failing case by its rows, e.g. P2="123", instead of dumping the struct's
// bytes.
void PrintTo(const PortCase &c, std::ostream *out)
{
    for (const auto &[code, value] : c.rows)
        *out << code << "=\"" << value << "\" ";
}

class PortAndDayTest : public ::testing::TestWithParam<PortCase>
{
};

TEST_P(PortAndDayTest, KeepsOnlyUsableValues)
{
    const ServerParameters parameters = read(GetParam().rows);
    EXPECT_EQ(parameters.HttpPort.toStdString(), GetParam().httpPort);
    EXPECT_EQ(parameters.SettlementDay.toStdString(), GetParam().settlementDay);
}

// Codes 01 and 17 touch neither field. For P2, one or two characters become the day, with one
// character padded to two (7 gives 07); 123, an empty value or blanks leave 01. For 59, a trimmed
// whole number becomes the port (" 8080 " gives 8080, +81 gives 81); letters, an empty value or
// 99999999999 leave 80.
INSTANTIATE_TEST_SUITE_P(ServerParameters, PortAndDayTest,
    ::testing::Values(PortCase { {}, "80", "01" },
        PortCase { { { "01", "x" }, { "17", "1.25" } }, "80", "01" },
        PortCase { { { "P2", "7" } }, "80", "07" }, PortCase { { { "P2", "15" } }, "80", "15" },
        PortCase { { { "P2", "123" } }, "80", "01" }, PortCase { { { "P2", "" } }, "80", "01" },
        PortCase { { { "P2", "  " } }, "80", "01" },
        // Digits are not checked, only the length.
        PortCase { { { "P2", "ab" } }, "80", "ab" },
        // A later unusable row leaves what an earlier row gave.
        PortCase { { { "P2", "5" }, { "P2", "123" } }, "80", "05" },
        PortCase { { { "P2", "5" }, { "P2", "28" } }, "80", "28" },
        PortCase { { { "59", " 8080 " } }, "8080", "01" },
        PortCase { { { "59", "080" } }, "80", "01" }, PortCase { { { "59", "+81" } }, "81", "01" },
        PortCase { { { "59", "80a" } }, "80", "01" }, PortCase { { { "59", "abc" } }, "80", "01" },
        PortCase { { { "59", "" } }, "80", "01" },
        PortCase { { { "59", "99999999999" } }, "80", "01" },
        PortCase { { { "59", "8080" }, { "59", "junk" } }, "8080", "01" }));

// Codes match exactly. Lower-case hu and "HU " with a trailing blank are ignored, and of the two
// HU rows the second is kept. Lower-case pi does not replace PI's value, and ServerAddress, given
// by no row, stays empty.
TEST(ServerParameters, CodesCountExactlyAndTheLaterRowWins)
{
    const ServerParameters parameters
        = read({ { "hu", "lower" }, { "HU ", "blank" }, { "HU", "first" }, { "HU", "second" },
            { "06", "ftp" }, { "07", "secret" }, { "08", "dir/" }, { "15", "files.example" },
            { "PI", "pic/" }, { "pi", "no" }, { "90", "bg.jpg" } });
    EXPECT_EQ(parameters.HttpUser, QStringLiteral("second"));
    EXPECT_EQ(parameters.FtpUser, QStringLiteral("ftp"));
    EXPECT_EQ(parameters.FtpPassword, QStringLiteral("secret"));
    EXPECT_EQ(parameters.FtpDir, QStringLiteral("dir/"));
    EXPECT_EQ(parameters.FtpHost, QStringLiteral("files.example"));
    EXPECT_EQ(parameters.PictureDir, QStringLiteral("pic/"));
    EXPECT_EQ(parameters.BackgroundPicture, QStringLiteral("bg.jpg"));
    EXPECT_TRUE(parameters.ServerAddress.isEmpty());
}

// The tab, spaces, CR and LF around the user are removed, but U+3000 stays on both sides of the
// directory.
TEST(ServerParameters, ValuesLoseBlanksAndControlCharactersOnly)
{
    const ServerParameters parameters = read({ { "06", "\t user \r\n" },
        { "08",
            "\xE3\x80\x80"
            "dir\xE3\x80\x80" } });
    EXPECT_EQ(parameters.FtpUser, QStringLiteral("user"));
    // The ideographic space is no blank of the old trimming.
    EXPECT_EQ(parameters.FtpDir, QStringLiteral("\u3000dir\u3000"));
}

// The password is trimmed and then form-encoded. The inner space becomes +, & and / become %26 and
// %2F, and a non-ASCII character becomes its UTF-8 bytes in percent form, while letters and digits
// pass unchanged.
TEST(ServerParameters, HttpPasswordIsKeptPercentEncoded)
{
    EXPECT_EQ(read({ { "HP", " p@ss w&rd/1 " } }).HttpPassword, QStringLiteral("p@ss+w%26rd%2F1"));
    EXPECT_EQ(read({ { "HP", "密" } }).HttpPassword, QStringLiteral("%E5%AF%86"));
    EXPECT_EQ(read({ { "HP", "abc123" } }).HttpPassword, QStringLiteral("abc123"));
}

} // namespace
