#pragma once

#include "claims/analysissql.h"
#include "platform/remote/datapacket.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ClientDataSet;

// What the claim analysis does with the rows of a dimension query before it shows them.
namespace analysisrows {

// 使用月数: while more than two rows remain and the third-last count equals the second-last
// (compared as shown), the second-last goes, so that a run of equal counts before the last
// row shrinks to its first row. Answers the positions of the rows that stay.
QVector<int> monthRowsKept(const QStringList &counts);

// 生产月份: the months (yyyymm) missing between each two neighbouring keys, in order, each
// after the position of the row it follows. Keys that are no month (empty, not six digits,
// month outside 01-12) are skipped, so they neither gain nor bound a gap.
struct MissingMonth
{
    int after; // the position of the row the month follows
    QString month;
};
QVector<MissingMonth> missingMonths(const QStringList &keys);

// The packet with the rows that post-processing keeps and adds: 使用月数 drops rows, 生产月份
// inserts the missing months with 频次 and 金额 0. Other dimensions pass as they are.
DataPacket postProcessed(ClaimDimension dimension, DataPacket rows);

// The summary line: "共计<rows>条，<claims>次" for the five dimensions that do not count
// cumulatively; for 使用月数 and 行驶里程, whose last row holds the totals, the same line with
// that row's count. Empty without rows.
QString summaryLine(ClaimDimension dimension, const QStringList &counts);

// Runs the post-processing on the opened analysis dataset: the rows change in the client only
// (never sent to the server), 生产月份 shows yyyy.mm and 金额 a display width of 15.
void applyToDataSet(ClaimDimension dimension, ClientDataSet &rows);

} // namespace analysisrows
