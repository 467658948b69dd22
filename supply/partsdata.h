#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The rules of the material query, the packaging information and the purchaser maintenance
// that need no window. Every text from the operator or the sign-in enters the SQL as a literal.

// The supplier's materials: 材料号 (trimmed) found in clh or wlh, 材料名称 (trimmed) in clmc,
// blank inputs adding nothing; ordered by clh.
QString materialSearchSql(
    const QString &partNumber, const QString &partName, const QString &supplierCode);

// The packaging list starts empty with all its columns.
inline constexpr char kPackagingFirstSql[] = "select top 0 * from bzxxpt ";
struct PackagingSearch
{
    QString partNumber; // clh begins with it
    QString box; // bzxlx equals it
    QString bag; // bzxlx_sl equals it
    QString abc; // abc equals it
};
// The inputs are used as typed, blanks included: only an empty one adds no condition.
QString packagingSearchSql(const PackagingSearch &search, const QString &supplierCode);

// The purchaser list: 配件编号 and 配件名称 trimmed, each a "begins with"; 状态 "正常" or "禁用"
// selects by zt, blank shows both.
QString purchaserSearchSql(const QString &partNumber, const QString &partName, const QString &state,
    const QString &supplierCode);

inline constexpr char kInstructionHostSql[] = "select mc from cssz where bh='15'";
// The packing instruction document: http on the (trimmed) host of parameter 15 and the
// document's path, which must begin with "/". Anything else, or a host that is none, gives
// nullopt, so a stored path can never lead to another host or scheme.
std::optional<QUrl> packingInstructionUrl(
    const QString &host, const QString &guideUrl, quint16 port);
