#include "core/signin/passwordperiod.h"

#include "platform/text/trim.h"

namespace signin {
namespace {

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : text::Trim(value.toString());
}

qint64 minuteNumber(const QDateTime &time)
{
    return time.toSecsSinceEpoch() / 60 - (time.toSecsSinceEpoch() % 60 < 0 ? 1 : 0);
}

} // namespace

int wrongCountOf(const PolicyRow &row)
{
    bool ok = false;
    const int count = textOf(row.wrongCount).toInt(&ok);
    return ok ? count : 0;
}

QDateTime parseStyle120(const QString &text)
{
    const QString trimmed = text::Trim(text);
    if (trimmed.size() != 19)
        return {};
    QDateTime time = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Both times are the database server's wall clock; UTC keeps the minute count free of
    // this computer's daylight-saving changes.
    if (time.isValid())
        time.setTimeSpec(Qt::UTC);
    return time;
}

std::optional<qint64> minutesSinceLastWrong(const PolicyRow &row, const QDateTime &now)
{
    const QDateTime last = parseStyle120(textOf(row.lastWrongTime));
    if (!last.isValid() || !now.isValid())
        return std::nullopt;
    QDateTime wallNow(now.date(), now.time(), Qt::UTC);
    return minuteNumber(wallNow) - minuteNumber(last);
}

qint64 lockMinutesLeft(const PolicyRow &row, const QDateTime &now)
{
    if (wrongCountOf(row) < kLockThreshold)
        return 0;
    const std::optional<qint64> minutes = minutesSinceLastWrong(row, now);
    if (!minutes || *minutes >= kLockMinutes)
        return 0;
    return kLockMinutes - *minutes;
}

PeriodDecision changePeriodOf(const PolicyRow &row, const QDate &today)
{
    const QString format = QStringLiteral("yyyyMMdd");
    const QDate expiryDay = today.addDays(-kChangePeriodDays);
    const QString expiry = expiryDay.toString(format);
    const QString reminder = today.addDays(-kReminderStartDays).toString(format);
    const QString changed = textOf(row.changeDate);
    const QDate changedDay = QDate::fromString(changed, format);
    if (changed.size() != 8 || !changedDay.isValid() || changed < expiry)
        return { ChangePeriod::Expired, 0 };
    if (changed < reminder)
        return { ChangePeriod::Reminder, int(expiryDay.daysTo(changedDay)) + 1 };
    return { ChangePeriod::Current, 0 };
}

} // namespace signin
