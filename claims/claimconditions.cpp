#include "claims/claimconditions.h"
#include "core/connection/datamodulefields.h"

#include "claims/claimquerysql.h"
#include "platform/text/dateparse.h"
#include "platform/text/trim.h"

#include <QDate>

#include <algorithm>
#include <limits>

namespace {

using datamodule::sqlQuoted;

QString trimmed(const QString &text)
{
    return text::Trim(text);
}

bool counts(const QString &text)
{
    return !trimmed(text).isEmpty();
}

QString condition(const QString &column, const char *op, const QString &value)
{
    return column + QLatin1String(op) + sqlQuoted(value) + QStringLiteral(" and ");
}

QString range(const QString &column, const QString &from, const QString &to)
{
    return condition(column, ">=", from) + condition(column, "<=", to);
}

QString like(const QString &column, const QString &pattern)
{
    return column + QStringLiteral(" like ") + sqlQuoted(pattern) + QStringLiteral(" and ");
}

QString eightDigits(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

struct DatePair
{
    const char *kind;
    const QString *from;
    const QString *to;
    const char *column;
    int slot;
};

} // namespace

// A shown blank "_" means a position was left untyped.
bool datePairCounts(const QString &from, const QString &to)
{
    return counts(from) && counts(to) && !from.contains(QLatin1Char('_'))
        && !to.contains(QLatin1Char('_'));
}

std::optional<std::pair<QString, QString>> parsedDatePair(const QString &from, const QString &to)
{
    const auto first = text::parseDateYmd(trimmed(from));
    const auto last = first ? text::parseDateYmd(trimmed(to)) : std::nullopt;
    if (!first || !last)
        return std::nullopt;
    return std::pair { eightDigits(*first), eightDigits(*last) };
}

std::optional<qlonglong> wholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong number = trimmed(text).toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

QString mileageNotWholeMessage()
{
    return QStringLiteral("行驶里程必须输入整数！");
}

QString claimTypeCode(const QString &text)
{
    const QString type = trimmed(text);
    if (type == QStringLiteral("特殊索赔"))
        return QStringLiteral("3");
    if (type == QStringLiteral("续保索赔") || type == QStringLiteral("备件索赔"))
        return QStringLiteral("2");
    if (type == QStringLiteral("商品车索赔"))
        return QStringLiteral("1");
    return QString();
}

QString dateFormatQuestion(const QString &kind)
{
    return kind + QStringLiteral("日期输入格式有错，是否修改？未修改视为无效！");
}

ClaimConditions buildClaimConditions(
    const ClaimFilterInput &input, const ClaimConditionSources &sources)
{
    ClaimConditions result;
    auto &slotTexts = result.slotTexts;
    auto slot = [&](int number) -> QString & { return slotTexts[size_t(number - 1)]; };

    const DatePair pairs[] = {
        { "销售", &input.saleFrom, &input.saleTo, "gzd.lzrq", 12 },
        { "生产", &input.productionFrom, &input.productionTo, "gzd.scrq", 2 },
        { "修理", &input.repairFrom, &input.repairTo, "gzd.xlrq", 3 },
        { "审单", &input.reviewFrom, &input.reviewTo, "gzd.shrq", 5 },
    };
    for (const DatePair &pair : pairs) {
        if (!datePairCounts(*pair.from, *pair.to))
            continue;
        const auto dates = parsedDatePair(*pair.from, *pair.to);
        if (!dates) {
            if (sources.askCorrectDate && sources.askCorrectDate(QString::fromUtf8(pair.kind))) {
                ClaimConditions stopped;
                stopped.outcome = ClaimConditions::Outcome::CorrectDates;
                return stopped;
            }
            continue;
        }
        slot(pair.slot) = range(QString::fromLatin1(pair.column), dates->first, dates->second);
    }

    if (counts(input.claimNumberFrom) && counts(input.claimNumberTo)) {
        slot(1) = range(QStringLiteral("gzd.sqdh"), trimmed(input.claimNumberFrom),
            trimmed(input.claimNumberTo));
    }
    if (counts(input.mileageFrom) && counts(input.mileageTo)) {
        // The column is a number; a text that is no whole number would compare as text and
        // select something else without a word, so it never reaches the SQL.
        const auto from = wholeNumber(input.mileageFrom);
        const auto to = wholeNumber(input.mileageTo);
        if (!from || !to) {
            ClaimConditions refused;
            refused.outcome = ClaimConditions::Outcome::BadNumber;
            refused.message = mileageNotWholeMessage();
            return refused;
        }
        slot(6) = QStringLiteral("gzd.xslc>=%1 and gzd.xslc<=%2 and ").arg(*from).arg(*to);
    }
    if (counts(input.settlementFrom) && counts(input.settlementTo)) {
        slot(10) = range(QStringLiteral("gzd.jsbh2"), trimmed(input.settlementFrom),
            trimmed(input.settlementTo));
    }
    if (counts(input.station))
        slot(11) = condition(QStringLiteral("gzd.fwzh"), "=", trimmed(input.station));
    if (counts(input.damagedPart))
        slot(11) += like(QStringLiteral("gzd.ssjdm"), trimmed(input.damagedPart) + u'%');
    if (input.serviceActivity) {
        const QString prefix
            = sources.serviceActivityPrefix ? trimmed(sources.serviceActivityPrefix()) : QString();
        slot(11) += like(QStringLiteral("gzd.ssjdm"), prefix + u'%');
    }
    if (counts(input.region)) {
        slot(7) = condition(QStringLiteral("fwzk.szsf"), "=", trimmed(input.region));
        result.extraTables += QStringLiteral(",fwzk");
    }
    if (counts(input.faultCategory)) {
        slot(4) = condition(QStringLiteral("gzlb.gzlbmc"), "=", trimmed(input.faultCategory));
        result.extraTables += QStringLiteral(",gzlb");
    }
    if (counts(input.series))
        slot(8) = like(QStringLiteral("gzd.cx"), trimmed(input.series) + u'%');
    if (counts(input.partNumber))
        slot(9) = condition(QStringLiteral("gzd.clh"), "=", trimmed(input.partNumber));
    if (counts(input.claimType))
        slot(13) = condition(QStringLiteral("gzd.splb"), "=", claimTypeCode(input.claimType));

    for (const QString &text : slotTexts)
        result.condition += text;

    auto contains = [](const QString &value) { return u'%' + trimmed(value) + u'%'; };
    if (counts(input.engineNumber))
        result.condition += like(QStringLiteral("gzd.fdjh"), contains(input.engineNumber));
    if (counts(input.recentDays)) {
        const QString typed = trimmed(input.recentDays);
        bool ok = false;
        qlonglong days = typed.toLongLong(&ok);
        const bool digitsOnly = std::all_of(
            typed.cbegin(), typed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!ok && digitsOnly)
            days = std::numeric_limits<qlonglong>::max(); // more days than any calendar has
        else if (!ok || days < 0) {
            ClaimConditions refused;
            refused.outcome = ClaimConditions::Outcome::BadNumber;
            refused.message = QStringLiteral("近期索赔天数必须输入整数！");
            return refused;
        }
        const QDate serverDate
            = QDate::fromString(trimmed(sources.serverDate), QStringLiteral("yyyyMMdd"));
        // Without a server date there is no day to count back from.
        if (serverDate.isValid()) {
            // A count beyond the calendar's first day limits nothing more than that day.
            const QDate first(1, 1, 1);
            const qint64 available = first.daysTo(serverDate);
            const QDate since = days > available ? first : serverDate.addDays(-days);
            result.condition += condition(QStringLiteral("xlrq"), ">=", eightDigits(since));
        }
    }
    if (counts(input.system))
        result.condition += like(QStringLiteral("gzd.xt"), contains(input.system));
    if (counts(input.subsystem))
        result.condition += like(QStringLiteral("gzd.zxt"), contains(input.subsystem));
    if (counts(input.faultPosition))
        result.condition += like(QStringLiteral("gzd.gzbwdm"), contains(input.faultPosition));
    if (counts(input.faultCause))
        result.condition += like(QStringLiteral("gzd.gzyydm1"), contains(input.faultCause));
    if (counts(input.make))
        result.condition += condition(QStringLiteral("gzd.cp"), "=", trimmed(input.make));
    if (counts(input.financeAttribution)) {
        result.condition
            += condition(QStringLiteral("gzd.cwgs"), "=", trimmed(input.financeAttribution));
    }

    QString lowest = sources.lowestState ? trimmed(sources.lowestState()) : QString();
    if (lowest.isEmpty())
        lowest = QStringLiteral("2");
    // Inside the shared conditions, so that the statistics keep the list's limit.
    result.condition += condition(QStringLiteral("gzd.zt"), ">=", lowest);
    return result;
}
