#pragma once

class MethodRegistry;
class ProcedureRegistry;

// Registers every server method and stored procedure of the application server.
void registerServerMethods(MethodRegistry &methods, ProcedureRegistry &procedures);

// One per business area, called by registerServerMethods.
void registerDateTimeMethods(MethodRegistry &methods);
void registerSignInMethods(MethodRegistry &methods);
void registerOrderMethods(MethodRegistry &methods);
void registerMessageMethods(MethodRegistry &methods);
void registerSettlementProcedures(ProcedureRegistry &procedures);
void registerEarlyReturnProcedures(ProcedureRegistry &procedures);
void registerAccountProcedures(ProcedureRegistry &procedures);
