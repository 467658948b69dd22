#pragma once

#include <QDate>
#include <QString>

// The rules of the special-market demand transfers that need no window: the list's search,
// its state tabs, the state and carrier texts and the viewer's queries.
namespace transfer {

// The conditions of 检索; texts as typed (they are trimmed here).
struct SearchConditions
{
    QString supplier; // the signed-in supplier, which bears the cost
    bool byShipDate = false; // 发运日期 ticked
    QDate shipFrom, shipTo;
    bool byCreationDate = true; // 新建日期 ticked
    QDate createdFrom, createdTo;
    QString station; // 服务站号
    QString stationName; // 服务站名称, contained in the short name
    QString partNumber; // 零件号, begins a line's part number
    QString partName; // 零件名称, begins a line's part name
    QString carrierType; // 承运类型, the list's text
    QString freightImported; // 运费导入标志, the list's text
    QString waybill; // 运单号, contained in kdh
    QString plan; // 调拨方案, contained in gzms
};

// The queries read transfers or their lines behind the prefix the list was made with; the
// menu passes none. It is the caller's code, never the operator's input.
QString searchSql(const SearchConditions &conditions, const QString &prefix = QString());
QString linesSql(const QString &station, const QString &number, const QString &prefix = QString());
QString freightSql(const QString &station, const QString &number);

// The tabs in order: captions and dataset filters.
inline constexpr int kTabCount = 5;
QString tabCaption(int tab);
QString tabFilter(int tab);

// The state of a transfer: 已拒批 for a refused approval, 已拒赔 for a refused review; state
// 0 shows 未提交 in the list and nothing in the viewer.
enum class StateView { List, Viewer };
QString stateText(const QString &zt, const QString &spbz, const QString &shbz, StateView view);
// "经销商自行承运" for "1", "公司统一物流" for anything else.
QString carrierTypeText(const QString &cylx);

} // namespace transfer
