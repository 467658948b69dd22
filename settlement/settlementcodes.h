#pragma once

#include <QString>

// The code tables of the settlement windows; a code outside a table has no text.
namespace settlementcodes {

QString settlementStateText(const QString &zt); // 1 未审核 ... 4 已收票
QString claimTypeText(const QString &splb); // 1 正常索赔, 2 服务活动, 3 免保索赔
QString maintenanceTypeText(int bycs); // 1 新车整备, 2 一保 ... 7 六保
QString adjustmentStateText(const QString &zt); // 1 未审核, 2 已审核, 3 已调整

} // namespace settlementcodes
