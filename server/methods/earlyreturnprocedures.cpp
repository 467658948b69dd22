#include "server/methods/servermethods.h"
#include "server/sql/sqlengine.h"

namespace {

const QString kKnown = QStringLiteral("0");
const QString kUnknown = QStringLiteral("1");

// The waybill check of the logistics link: the routes the service reported are in
// express_route, so a waybill is known exactly when it has one there. Arguments: station,
// an unused text, waybill, then the error code and message as output parameters.
ProcedureResult routeQuery(SqlEngine &engine, const QVariantList &arguments)
{
    const QString waybill = arguments.value(2).toString().trimmed();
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

} // namespace

void registerEarlyReturnProcedures(ProcedureRegistry &procedures)
{
    procedures.add(QStringLiteral("proc_express_routeQuery"), routeQuery);
}
