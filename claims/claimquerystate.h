#pragma once

#include <QString>

// The conditions of the last claim query, for the windows that count or list the same
// claims (the per-part statistics and its drill-down). Empty at start; the condition dialog
// empties them at every 确定 and 取消 and rebuilds them at 确定.

// Each condition followed by " and "; never the supplier restriction, which every user
// appends itself.
extern QString ClaimQueryCondition;
// ",fwzk" when a 地区 condition was given, then ",gzlb" for a 故障类别 condition.
extern QString ClaimQueryExtraTables;
