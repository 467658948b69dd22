#include "claims/claimquerystate.h"

QString ClaimQueryCondition;
QString ClaimQueryExtraTables;
