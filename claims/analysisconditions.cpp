#include "claims/analysisconditions.h"

#include "claims/claimcodes.h"
#include "claims/claimconditions.h"
#include "core/connection/datamodulefields.h"
#include "platform/text/trim.h"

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

QString joinOf(AnalysisTable table)
{
    switch (table) {
    case AnalysisTable::FaultCategory:
        // The category's key is code and group: on the code alone a claim would count once
        // per group that has the same code.
        return QStringLiteral("gzd.gzlbdm=gzlb.gzlbdm and gzd.gzfzh=gzlb.fzh");
    case AnalysisTable::Station:
        return QStringLiteral("gzd.fwzh=fwzk.fwzh");
    case AnalysisTable::Model:
        return QStringLiteral("gzd.xh=xhk.xh");
    case AnalysisTable::None:
        break;
    }
    return {};
}

QString tableText(AnalysisTable table)
{
    switch (table) {
    case AnalysisTable::FaultCategory:
        return QStringLiteral(",gzlb");
    case AnalysisTable::Station:
        return QStringLiteral(",fwzk");
    case AnalysisTable::Model:
        return QStringLiteral(",xhk ");
    case AnalysisTable::None:
        break;
    }
    return {};
}

} // namespace

QString AnalysisConditions::conditionText(AnalysisTable joinedByQuery) const
{
    QString text;
    for (const AnalysisTerm &term : terms) {
        if (term.table != AnalysisTable::None && term.table != joinedByQuery)
            text += joinOf(term.table) + QStringLiteral(" and ");
        text += term.predicate + QStringLiteral(" and ");
    }
    return text;
}

QString AnalysisConditions::extraTablesText(AnalysisTable joinedByQuery) const
{
    QString text;
    for (AnalysisTable table : tables) {
        if (table != joinedByQuery)
            text += tableText(table);
    }
    return text;
}

AnalysisConditions buildAnalysisConditions(
    const AnalysisFilterInput &input, const AnalysisConditionSources &sources)
{
    AnalysisConditions result;
    QString production, repair;
    const struct
    {
        const char *kind;
        const QString &from;
        const QString &to;
        const char *column;
        QString &slot;
    } pairs[] = {
        { "生产", input.productionFrom, input.productionTo, "gzd.scrq", production },
        { "修理", input.repairFrom, input.repairTo, "gzd.xlrq", repair },
    };
    for (const auto &pair : pairs) {
        if (!datePairCounts(pair.from, pair.to))
            continue;
        const auto dates = parsedDatePair(pair.from, pair.to);
        if (!dates) {
            if (sources.askCorrectDate && sources.askCorrectDate(QString::fromUtf8(pair.kind))) {
                AnalysisConditions stopped;
                stopped.outcome = AnalysisConditions::Outcome::CorrectDates;
                return stopped;
            }
            continue;
        }
        pair.slot = QLatin1String(pair.column) + QStringLiteral(" between ")
            + sqlQuoted(dates->first) + QStringLiteral(" and ") + sqlQuoted(dates->second);
    }

    std::optional<std::pair<qlonglong, qlonglong>> mileage;
    if (counts(input.mileageFrom) && counts(input.mileageTo)) {
        // A text that is no whole number would compare with the number column as text and
        // select something else without a word, so it never reaches the SQL.
        const auto from = wholeNumber(input.mileageFrom);
        const auto to = wholeNumber(input.mileageTo);
        if (!from || !to) {
            AnalysisConditions refused;
            refused.outcome = AnalysisConditions::Outcome::BadNumber;
            refused.message = mileageNotWholeMessage();
            return refused;
        }
        mileage = std::pair { *from, *to };
    }

    auto add = [&](const QString &predicate, AnalysisTable table = AnalysisTable::None) {
        result.terms.append({ predicate, table });
        if (table != AnalysisTable::None)
            result.tables.append(table);
    };
    if (counts(input.claimNumberFrom) && counts(input.claimNumberTo)) {
        // The typed numbers are prefixes: the range runs from every number that starts with
        // the first to every number that starts with the second, both typed numbers included.
        const QString to = trimmed(input.claimNumberTo);
        add(QStringLiteral("gzd.sqdh>=") + sqlQuoted(trimmed(input.claimNumberFrom))
            + QStringLiteral(" and left(gzd.sqdh,%1)<=").arg(to.size()) + sqlQuoted(to));
    }
    if (!production.isEmpty())
        add(production);
    if (!repair.isEmpty())
        add(repair);
    if (counts(input.faultCategory)) {
        add(QStringLiteral("gzlb.gzlbmc=") + sqlQuoted(trimmed(input.faultCategory)),
            AnalysisTable::FaultCategory);
    }
    if (mileage)
        add(QStringLiteral("gzd.xslc between %1 and %2").arg(mileage->first).arg(mileage->second));
    if (counts(input.region))
        add(QStringLiteral("fwzk.szsf=") + sqlQuoted(trimmed(input.region)),
            AnalysisTable::Station);
    if (counts(input.attribution)) {
        add(QStringLiteral("xhk.gszzc2=") + sqlQuoted(trimmed(input.attribution)),
            AnalysisTable::Model);
    }
    if (counts(input.series))
        add(QStringLiteral("gzd.cx like ") + sqlQuoted(trimmed(input.series) + u'%'));
    if (counts(input.partNumber))
        add(QStringLiteral("gzd.clh=") + sqlQuoted(trimmed(input.partNumber)));
    if (counts(input.claimType))
        add(QStringLiteral("gzd.splb=") + sqlQuoted(claimTypeCode(input.claimType)));
    const QString rejected = sqlQuoted(claimcodes::rejectedMark);
    add(QStringLiteral("gzd.shbz<>") + rejected + QStringLiteral(" and gzd.jjbz<>") + rejected);
    return result;
}
