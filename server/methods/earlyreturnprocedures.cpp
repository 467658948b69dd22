#include "server/methods/servermethods.h"
#include "server/sql/sqlengine.h"

namespace {

const QString kKnown = QStringLiteral("0");
const QString kUnknown = QStringLiteral("1");

QString textArgument(const QVariantList &arguments, int index)
{
    return arguments.value(index).toString().trimmed();
}

// The waybill check of the logistics link: the routes the service reported are in
// express_route, so a waybill is known exactly when it has one there. Arguments: station,
// an unused text, waybill, then the error code and message as output parameters.
ProcedureResult routeQuery(SqlEngine &engine, const QVariantList &arguments)
{
    const QString waybill = textArgument(arguments, 2);
    ProcedureResult result;
    if (waybill.isEmpty()) {
        result.outputs = { kUnknown, QStringLiteral("运单号为空") };
        return result;
    }
    const DataPacket routes = engine.nativeQuery(
        QStringLiteral("select count(*) from express_route where ydh = ?"), { waybill });
    const bool known = !routes.rows.isEmpty() && routes.rows[0].values.value(0).toLongLong() > 0;
    result.outputs = known
        ? QVariantList { kKnown, QStringLiteral("查询成功") }
        : QVariantList { kUnknown, QStringLiteral("物流系统中没有该运单的路由信息") };
    return result;
}

// Flags the claim of an early return (station, claim number, flag); one row with zt "1"
// when the claim was flagged, "0" when there is no such claim.
ProcedureResult flagClaim(SqlEngine &engine, const QVariantList &arguments)
{
    const qint64 flagged = engine.nativeExecute(
        QStringLiteral("update gzd set tqfjbz = ? where fwzh = ? and sqdh = ?"),
        { textArgument(arguments, 2), textArgument(arguments, 0), textArgument(arguments, 1) });
    DataPacket row;
    FieldDesc zt;
    zt.name = QStringLiteral("zt");
    zt.size = 1;
    row.fields.append(zt);
    PacketRow values;
    values.values.append(flagged > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    row.rows.append(values);
    ProcedureResult result;
    result.rows = row;
    return result;
}

// Hands an urgent early return to the logistics system (station, branch plant, claim
// number, operator) and writes its answer into the request's wlfssm: empty when it was
// taken, else the reason. The logistics system takes a return only when it knows every
// part that comes back.
ProcedureResult handOverToLogistics(SqlEngine &engine, const QVariantList &arguments)
{
    const QString station = textArgument(arguments, 0);
    const QString number = textArgument(arguments, 2);
    const DataPacket unknown = engine.nativeQuery(
        QStringLiteral("select l.clh from tqfjcl l where l.fwzh = ? and l.sqdh = ? and "
                       "l.tqfjbz = '1' and not exists (select 1 from wlfyclk w where w.clh = "
                       "l.clh) order by l.bh"),
        { station, number });
    QString reason;
    if (!unknown.rows.isEmpty())
        reason = QStringLiteral("零件%1没有物流基础数据，物流系统不能受理")
                     .arg(unknown.rows.first().values.value(0).toString().trimmed());
    ProcedureResult result;
    result.rowsAffected = engine.nativeExecute(
        QStringLiteral("update tqfj set wlfssm = ? where fwzh = ? and sqdh = ?"),
        { reason, station, number });
    return result;
}

} // namespace

void registerEarlyReturnProcedures(ProcedureRegistry &procedures)
{
    procedures.add(QStringLiteral("proc_express_routeQuery"), routeQuery);
    procedures.add(QStringLiteral("pro_UpTqfjbz"), flagClaim);
    procedures.add(QStringLiteral("proc_yfsc_tqfj"), handOverToLogistics);
}
