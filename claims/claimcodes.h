#pragma once

#include <QString>

// The claim code tables that every claim screen and printout shares. Codes are one-character
// texts of gzd; each function trims the code first, and a code outside its table gives the
// empty text.
namespace claimcodes {

// zt: 1 未审单, 2 已审单, 3 已审件, 4 已结算 (screens and printouts alike).
QString stateText(const QString &zt);

// splb on screens: '' 正常索赔, 1 商品车索赔, 2 续保索赔, 3 超保索赔, 4 商务索赔,
// 5 交通费补偿.
QString claimTypeScreenText(const QString &splb);
// splb on the printed claim sheet: '' 正常索赔, 1 商品车索赔, 2 备件索赔, 3 特殊索赔; the
// other codes print nothing.
QString claimTypePrintText(const QString &splb);

// clyt: 1 出租, 2 个人, 3 公务.
QString vehicleUseText(const QString &clyt);

// gzbz: '1' 已跟踪; on screens any other code shows blank, on the printout 未跟踪.
QString trackingScreenText(const QString &gzbz);
QString trackingPrintText(const QString &gzbz);

// jybz: '1' "√" for a rescue, else blank.
QString rescueMark(const QString &jybz);

// The mark of a rejected claim in shbz (review) or jjbz (part inspection).
inline const QString rejectedMark = QStringLiteral("×");

} // namespace claimcodes
