#include "platform/text/decimal.h"
#include "server/methods/servermethods.h"
#include "server/sql/sqlengine.h"

#include <algorithm>

namespace {

QString textArgument(const QVariantList &arguments, int index)
{
    return arguments.value(index).toString().trimmed();
}

// A date of the yyyymmdd form; anything else is refused rather than compared as text.
QString dateArgument(const QVariantList &arguments, int index)
{
    const QString date = textArgument(arguments, index);
    const bool digits = date.size() == 8
        && std::all_of(date.begin(), date.end(), [](QChar c) { return c.isDigit(); });
    if (!digits)
        throw ServerError(QStringLiteral("日期参数无效: %1").arg(date).toStdString());
    return date;
}

// The supplier's balance (ye) over its postings that pass the further condition; zero
// without any.
SqlEngine::Outcome balanceOf(SqlEngine &engine, const QString &condition, const Params &params)
{
    return engine.run(
        QStringLiteral("select cast(isnull(sum(yf - ys), 0) as decimal(18,2)) as ye from wlz "
                       "where bjzzcdm = :gys")
            + condition,
        params);
}

Decimal balance(SqlEngine &engine, const QString &condition, const Params &params)
{
    const SqlEngine::Outcome outcome = balanceOf(engine, condition, params);
    const QVariant value = outcome.rows.rows.value(0).values.value(0);
    return value.canConvert<Decimal>() ? value.value<Decimal>() : Decimal::fromInt(0);
}

// The statement of a supplier for a date range (supplier, from, to, and two numbers the
// client always sends and that select nothing here): its postings in posting order, each
// with the balance after it, counted from the first posting ever, so that the first row's
// balance carries what came before the range.
ProcedureResult statement(SqlEngine &engine, const QVariantList &arguments)
{
    const Params params { Param { QStringLiteral("gys"), textArgument(arguments, 0) },
        Param { QStringLiteral("rq1"), dateArgument(arguments, 1) },
        Param { QStringLiteral("rq2"), dateArgument(arguments, 2) } };
    SqlEngine::Outcome outcome = engine.run(
        QStringLiteral("select bh, rq, pzh, fwzh, fwzjc, zy, djlx, zyh, yf, ys, "
                       "cast(0 as decimal(18,2)) as ye, zxkh from wlz where bjzzcdm = :gys and "
                       "rq >= :rq1 and rq <= :rq2 order by rq, bh"),
        params);
    Decimal running = balance(engine, QStringLiteral(" and rq < :rq1"), params);
    for (PacketRow &row : outcome.rows.rows) {
        running
            = running + row.values.value(8).value<Decimal>() - row.values.value(9).value<Decimal>();
        row.values[10] = QVariant::fromValue(running.rescaled(2));
    }
    ProcedureResult result;
    result.rows = outcome.rows;
    return result;
}

// The supplier's current balance (supplier and the same two numbers): one row with ye.
ProcedureResult currentBalance(SqlEngine &engine, const QVariantList &arguments)
{
    const Params params { Param { QStringLiteral("gys"), textArgument(arguments, 0) } };
    ProcedureResult result;
    result.rows = balanceOf(engine, QString(), params).rows;
    return result;
}

} // namespace

void registerAccountProcedures(ProcedureRegistry &procedures)
{
    procedures.add(QStringLiteral("Sp_GetWlz"), &statement);
    procedures.add(QStringLiteral("Sp_GetYe"), &currentBalance);
}
