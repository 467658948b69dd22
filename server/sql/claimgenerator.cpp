#include "server/sql/claimgenerator.h"

#include "server/sql/sqlengine.h"

void generateClaims(SqlEngine &, int) { }
