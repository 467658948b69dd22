#include "platform/text/dateparse.h"

#include <gtest/gtest.h>

namespace {

const QDate today(2026, 12, 15);

TEST(DateParse, AcceptsYearMonthDayWithAnOptionalTime)
{
    struct Case
    {
        const char16_t *text;
        QDateTime expected;
    };
    const Case cases[] = {
        { u"2026-09-18", QDateTime(QDate(2026, 9, 18), QTime(0, 0)) },
        { u"2026/09/18", QDateTime(QDate(2026, 9, 18), QTime(0, 0)) },
        { u"2026-9-8", QDateTime(QDate(2026, 9, 8), QTime(0, 0)) },
        { u" 2026 - 09 - 18 ", QDateTime(QDate(2026, 9, 18), QTime(0, 0)) },
        { u"2026-09-18-", QDateTime(QDate(2026, 9, 18), QTime(0, 0)) },
        { u"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0)) },
        { u"2026-09-18 14:05:00", QDateTime(QDate(2026, 9, 18), QTime(14, 5)) },
        { u"2026-09-18 14:05:00.250", QDateTime(QDate(2026, 9, 18), QTime(14, 5, 0, 250)) },
        { u"2026/09/18 14:05", QDateTime(QDate(2026, 9, 18), QTime(14, 5)) },
        { u"2026-09-18 14", QDateTime(QDate(2026, 9, 18), QTime(14, 0)) },
        { u"2026-09-18 2:05 PM", QDateTime(QDate(2026, 9, 18), QTime(14, 5)) },
        { u"2026-09-18 下午 2:05", QDateTime(QDate(2026, 9, 18), QTime(14, 5)) },
        { u"2026-09-18 12:30 am", QDateTime(QDate(2026, 9, 18), QTime(0, 30)) },
        // Two-digit years lie in the 100 years from 50 years before today's year.
        { u"26-09-18", QDateTime(QDate(2026, 9, 18), QTime(0, 0)) },
        { u"76-1-1", QDateTime(QDate(1976, 1, 1), QTime(0, 0)) },
        { u"75-1-1", QDateTime(QDate(2075, 1, 1), QTime(0, 0)) },
        { u"0026-09-18", QDateTime(QDate(26, 9, 18), QTime(0, 0)) },
        { u"0-01-01", QDateTime(QDate(2000, 1, 1), QTime(0, 0)) },
        // Month and day alone are in today's year.
        { u"09-18", QDateTime(QDate(2026, 9, 18), QTime(0, 0)) },
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const std::optional<QDateTime> parsed = text::parseDateTimeYmd(text, today);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
        EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime);
    }
}

TEST(DateParse, ReportsTextThatIsNoDate)
{
    const char16_t *cases[] = {
        u"",
        u"abc",
        u"2026-13-01",
        u"2026-02-30",
        u"2026-00-10",
        u"2026-09-00",
        u"2026-09", // month 2026
        u"20260918",
        u"2026.09.18",
        u"2026-09-18x",
        u"2026-09-18 25:00",
        u"2026-09-18 14:60",
        u"2026-09-18 14:05:00.1000",
        u"2026-09-18 13:00 PM",
        u"2026-09-18 14:05 x",
        u"2026-09-18T14:05",
        u"2026-09-1_",
        u"0000-01-01",
        u"2026-0918",
    };
    for (const char16_t *c : cases) {
        const QString text = QString::fromUtf16(c);
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text::parseDateTimeYmd(text, today).has_value());
        EXPECT_FALSE(text::parseDateYmd(text, today).has_value());
    }
}

TEST(DateParse, DateAloneRefusesATime)
{
    EXPECT_EQ(text::parseDateYmd(QStringLiteral("2026/9/18"), today), QDate(2026, 9, 18));
    EXPECT_EQ(text::parseDateYmd(QStringLiteral("2026-09-18 "), today), QDate(2026, 9, 18));
    EXPECT_FALSE(text::parseDateYmd(QStringLiteral("2026-09-18 14:05"), today).has_value());
}

TEST(StrToDateTimeYMD, NeverFailsAndAnswersUnparsableTextWith1970)
{
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0));
    EXPECT_EQ(
        StrToDateTimeYMD(QStringLiteral("2026/09/18")), QDateTime(QDate(2026, 9, 18), QTime(0, 0)));
    EXPECT_EQ(StrToDateTimeYMD(QStringLiteral("2026-09-18 14:05:00")),
        QDateTime(QDate(2026, 9, 18), QTime(14, 5)));
    EXPECT_EQ(StrToDateTimeYMD(QString()), epoch);
    EXPECT_EQ(StrToDateTimeYMD(QStringLiteral("abc")), epoch);
    EXPECT_EQ(StrToDateTimeYMD(QStringLiteral("2026-13-01")), epoch);
}

} // namespace
