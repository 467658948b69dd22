/*
 * Checks the password policy rules on PolicyRow values, with no server involved. lockMinutesLeft
 * covers the lock-out after wrong passwords, and changePeriodOf covers the change-date cycle. Rows
 * are built with textOrNull and times with at, so each case states raw column values: the change
 * date first, then the counter, then the last wrong-password time.
 */
#include "core/signin/passwordperiod.h"

#include <gtest/gtest.h>

using signin::ChangePeriod;
using signin::PolicyRow;

namespace {

// A text that does not fit the format gives an invalid QDateTime.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// nullptr gives a null QVariant, and any other text, even an empty one, gives a string QVariant.
QVariant textOrNull(const char *text)
{
    return text ? QVariant(QString::fromLatin1(text)) : QVariant();
}

} // namespace

// A counter of 3 or more locks for ten minutes from the last time. For example, 10:00 to 10:04
// leaves 6, and 10:00 to 10:10 leaves 0. A counter of 2, or one that is null, empty or not a
// number, never locks. Neither does a last time that is null, empty, in another format or
// impossible.
TEST(PasswordLockOut, LocksTenMinutesAfterTheThirdWrongPassword)
{
    const struct
    {
        const char *count; // nullptr: null
        const char *last; // nullptr: null
        const char *now;
        // Minutes of lock still to wait; 0 means not locked.
        qint64 minutesLeft;
    } cases[] = {
        { "3", "2026-12-15 10:00:00", "2026-12-15 10:04:00", 6 },
        { "3", "2026-12-15 10:00:00", "2026-12-15 10:10:00", 0 },
        { "3", "2026-12-15 10:00:00", "2026-12-15 10:00:00", 10 },
        // Minute boundaries crossed: 9 minutes and 1 second apart count 10.
        { "3", "2026-12-15 10:00:59", "2026-12-15 10:10:00", 0 },
        { "3", "2026-12-15 10:00:00", "2026-12-15 10:09:59", 1 },
        { "5", "2026-12-15 23:58:00", "2026-12-16 00:03:00", 5 }, // over midnight
        { "2", "2026-12-15 10:00:00", "2026-12-15 10:01:00", 0 }, // two are no lock-out
        { nullptr, "2026-12-15 10:00:00", "2026-12-15 10:01:00", 0 },
        { "abc", "2026-12-15 10:00:00", "2026-12-15 10:01:00", 0 },
        { "", "2026-12-15 10:00:00", "2026-12-15 10:01:00", 0 },
        // Without a readable last time there is nothing to count ten minutes from.
        { "3", nullptr, "2026-12-15 10:01:00", 0 },
        { "3", "", "2026-12-15 10:01:00", 0 },
        { "3", "2026/12/15 10:00", "2026-12-15 10:01:00", 0 },
        { "3", "2026-13-45 10:00:00", "2026-12-15 10:01:00", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.count ? c.count : "null") + " " + (c.last ? c.last : "null")
            + " -> " + c.now);
        // The change date stays null; only the counter and the last time vary.
        const PolicyRow row { QVariant(), textOrNull(c.count), textOrNull(c.last) };
        EXPECT_EQ(signin::lockMinutesLeft(row, at(c.now)), c.minutesLeft);
    }
    // The counter as the server sends it: an integer.
    EXPECT_EQ(signin::lockMinutesLeft(
                  PolicyRow { QVariant(), QVariant(qint64(4)), textOrNull("2026-12-15 10:00:00") },
                  at("2026-12-15 10:02:00")),
        8);
}

// Whole days are counted from the yyyyMMdd change date to today. Up to 23 days is Current. From 24
// to 30 days is Reminder, with daysLeft of 31 minus the days, so 24 gives 7 and 30 gives 1. From
// 31 days on it is Expired with daysLeft 0.
TEST(PasswordChangePeriod, SilentThroughDay23RemindsTo30ForcesFrom31)
{
    const QDate today(2026, 12, 15);
    const struct
    {
        int daysAgo;
        ChangePeriod period;
        int daysLeft;
    } cases[] = {
        { 0, ChangePeriod::Current, 0 }, { 22, ChangePeriod::Current, 0 },
        { 23, ChangePeriod::Current, 0 }, { 24, ChangePeriod::Reminder, 7 },
        { 25, ChangePeriod::Reminder, 6 }, { 30, ChangePeriod::Reminder, 1 },
        { 31, ChangePeriod::Expired, 0 }, { 400, ChangePeriod::Expired, 0 },
        { -3, ChangePeriod::Current, 0 }, // a date ahead of the server's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.daysAgo);
        // The date is written as eight digits yyyyMMdd.
        const PolicyRow row { today.addDays(-c.daysAgo).toString(QStringLiteral("yyyyMMdd")),
            QVariant(), QVariant() };
        const signin::PeriodDecision decision = signin::changePeriodOf(row, today);
        EXPECT_EQ(decision.period, c.period);
        EXPECT_EQ(decision.daysLeft, c.daysLeft);
    }
}

TEST(PasswordChangePeriod, OddChangeDatesCountAsNeverChanged)
{
    const QDate today(2026, 3, 1); // the days before cross February
    // Null, blank, non-digit, too-short, impossible (30 February), dashed and out-of-range dates
    // all read as Expired.
    const char *const odd[]
        = { nullptr, "", "        ", "2026ab01", "202602", "20260230", "2026-02-20", "99999999" };
    for (const char *date : odd) {
        SCOPED_TRACE(date ? date : "null");
        const PolicyRow row { textOrNull(date), QVariant(), QVariant() };
        EXPECT_EQ(signin::changePeriodOf(row, today).period, ChangePeriod::Expired);
    }
    // Blanks around a valid date are trimmed, as the text comparison of a char column does.
    EXPECT_EQ(
        signin::changePeriodOf(PolicyRow { QStringLiteral(" 20260205 "), {}, {} }, today).period,
        ChangePeriod::Reminder);
    // 20260205 is 24 days before 1 March 2026 across February's 28 days, so the reminder gives 7.
    EXPECT_EQ(
        signin::changePeriodOf(PolicyRow { QStringLiteral("20260205"), {}, {} }, today).daysLeft,
        7);
}
