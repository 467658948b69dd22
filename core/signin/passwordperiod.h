#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// The decisions of the password policy as plain functions of the operator's czybjc row and the
// database server's date and time, so that every boundary can be tested without a clock.
namespace signin {

// What the policy reads of czybjc; a missing row reads as no wrong passwords and no change.
struct PolicyRow
{
    QVariant changeDate; // mmxgrq, "yyyymmdd"
    QVariant wrongCount; // mmcwcs
    QVariant lastWrongTime; // mcmmcwsj, "yyyy-mm-dd hh:mm:ss"
};

inline constexpr int kLockThreshold = 3;
inline constexpr int kLockMinutes = 10;
inline constexpr int kChangePeriodDays = 30;
inline constexpr int kReminderStartDays = 23;

// mmcwcs as a number: null, empty or no integer counts as 0.
int wrongCountOf(const PolicyRow &row);

// The whole minutes from the last wrong password to now, counted as minute boundaries
// crossed; empty when the row holds no readable time.
std::optional<qint64> minutesSinceLastWrong(const PolicyRow &row, const QDateTime &now);

// The minutes left of a lock-out (1 to 10, more when the last time lies ahead of the server's
// clock), or 0 when the operator may sign in. Without a readable last time nothing is locked:
// there is no moment the ten minutes could run from.
qint64 lockMinutesLeft(const PolicyRow &row, const QDateTime &now);

enum class ChangePeriod : quint8 {
    Current, // changed within the last 23 days (or a date ahead of today)
    Reminder, // changed 24 to 30 days ago: remind, with 7 to 1 days left
    Expired, // changed more than 30 days ago, or never (an empty or unreadable date)
};

struct PeriodDecision
{
    ChangePeriod period = ChangePeriod::Current;
    int daysLeft = 0; // Reminder only: iDay
};

// The comparisons are of "yyyymmdd" texts against the dates 30 and 23 days before today; a
// change date that is no valid date counts as never changed.
PeriodDecision changePeriodOf(const PolicyRow &row, const QDate &today);

// "yyyy-mm-dd hh:mm:ss" as SQL Server's style 120 writes it; invalid for anything else.
QDateTime parseStyle120(const QString &text);

} // namespace signin
