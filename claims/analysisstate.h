#pragma once

#include <QString>

// The texts of the last claim analysis, program-wide. The analysis dialog empties the
// conditions when it is shown and at 取消 and sets them at 确定; the analysis window sets the
// title and dimension column when a query has brought its rows.

// Every condition followed by " and ", ending with the exclusion of rejected claims.
extern QString AnalysisCondition;
// The comma-prefixed tables the conditions need: ",gzlb", ",fwzk", ",xhk ".
extern QString AnalysisExtraTables;
extern QString AnalysisTitle;
extern QString AnalysisDimension;
