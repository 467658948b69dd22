#include "quality/appeal.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(AppealNumber, FollowsTheHighestNumberOfTheMonth)
{
    struct Case
    {
        const char *highest;
        const char *next; // nullptr: the month is full
    };
    const Case cases[] = {
        { "", "2026090001" }, // the month's first appeal
        { "2026090041", "2026090042" },
        { "2026090999", "2026091000" },
        { " 2026090007  ", "2026090008" }, // padded as a char column reads
        { "2026099998", "2026099999" },
        { "2026099999", nullptr }, // a fifth digit would not fit ten characters
        { "202609ABCD", "2026090001" }, // not a number: the month starts again
        { "202609", "2026090001" },
    };
    for (const Case &c : cases) {
        const std::optional<QString> next = appeal::nextNumber(u("202609"), u(c.highest));
        if (c.next) {
            ASSERT_TRUE(next.has_value()) << c.highest;
            EXPECT_EQ(*next, u(c.next)) << c.highest;
        } else {
            EXPECT_FALSE(next.has_value()) << c.highest;
        }
    }
}

TEST(AppealAttachment, RemoteNameTakesTheExtensionFromTheLastDot)
{
    const std::pair<const char *, const char *> extensions[] = {
        { "C:/报告/检测报告.pdf", ".pdf" },
        { "/home/hr/test.report.DOCX  ", ".DOCX" },
        { "/home/hr/检测报告", "" },
        { "/home/hr/a.", "." },
    };
    for (const auto &[path, extension] : extensions)
        EXPECT_EQ(appeal::get_file(u(path)), u(extension)) << path;
    EXPECT_EQ(appeal::attachmentName(u("/xev/fj/"), u("20260918"), u("093005"), u("/tmp/a.pdf")),
        u("/xev/fj/SPSS20260918093005.pdf"));
    EXPECT_EQ(appeal::attachmentName(u("/xev/fj/"), u("20260918"), u("093005"), u("/tmp/report")),
        u("/xev/fj/SPSS20260918093005"));
}

TEST(AppealQueries, QuoteTheSupplierAndCoverTheWholeRange)
{
    EXPECT_EQ(appeal::newestSql(u("10'08")),
        u("select top 5 * from bjcspss where bjzzcdm='10''08' order by ssdh desc"));
    EXPECT_EQ(appeal::searchSql(QDate(2026, 9, 1), QDate(2026, 9, 18), u("100856")),
        u("select * from bjcspss where bjzzcdm='100856' and ssrq>='20260901' and "
          "ssrq<='20260918' order by ssdh desc"));
    EXPECT_EQ(appeal::highestNumberSql(u("202609")),
        u("select max(ssdh) as ssdh from bjcspss where ssdh like '202609%'"));
}

TEST(AppealStates, TabsFilterAndPaintTheirOwnState)
{
    const char *const filters[] = { "", "zt='0'", "zt='1'", "zt='2'" };
    for (int tab = 0; tab < appeal::kTabCount; ++tab)
        EXPECT_EQ(appeal::tabFilter(tab), u(filters[tab])) << tab;
    EXPECT_EQ(appeal::stateText(u("0")), u("未受理"));
    EXPECT_EQ(appeal::stateText(u("1 ")), u("已受理"));
    EXPECT_EQ(appeal::stateText(u("2")), u("已处理"));
    EXPECT_EQ(appeal::stateText(u("3")), QString());
}

} // namespace
