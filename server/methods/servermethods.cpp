#include "server/methods/servermethods.h"

#include "server/sql/sqlengine.h"

void registerServerMethods(MethodRegistry &methods, ProcedureRegistry &procedures)
{
    registerDateTimeMethods(methods);
    registerSignInMethods(methods);
    registerOrderMethods(methods);
    registerMessageMethods(methods);
    registerSettlementProcedures(procedures);
    registerEarlyReturnProcedures(procedures);
    registerAccountProcedures(procedures);
    // Stored procedures join here as their business areas are built.
    Q_UNUSED(procedures);
}
