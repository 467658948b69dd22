/*
 * Defines the four program-wide analysis texts, each starting empty.
 */
#include "claims/analysisstate.h"

QString AnalysisCondition;
QString AnalysisExtraTables;
QString AnalysisTitle;
QString AnalysisDimension;
