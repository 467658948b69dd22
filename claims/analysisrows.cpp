/*
 * Reshapes the rows of a dimension query before they are shown: monthRowsKept and missingMonths
 * decide which 使用月数 rows stay and which 生产月份 months are absent, postProcessed turns those
 * decisions into a new packet, and applyToDataSet feeds the dataset's own packet through it.
 * summaryLine totals the 频次 texts for the label.
 */
#include "claims/analysisrows.h"

#include "platform/dataset/clientdataset.h"

#include <QDate>

namespace analysisrows {

namespace {

const QString kCount = QStringLiteral("频次");
const QString kAmount = QStringLiteral("金额");

// Six ASCII digits read as yyyymm; "202313" passes the digit test but gives an invalid date, so it
// counts as no month.
std::optional<QDate> monthOf(const QString &key)
{
    if (key.size() != 6)
        return std::nullopt;
    for (QChar c : key) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const QDate month(key.left(4).toInt(), key.mid(4).toInt(), 1);
    return month.isValid() ? std::optional(month) : std::nullopt;
}

// A zero in the field's own type, so an inserted row matches the query rows; any other type gets
// the text "0".
QVariant zeroOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return qint64(0);
    case FieldType::Decimal:
        return QVariant::fromValue(Decimal::fromInt(0));
    case FieldType::Float:
        return 0.0;
    default:
        return QStringLiteral("0");
    }
}

// One text per row, empty for a negative index or a missing value, so the list always has as many
// entries as the packet has rows.
QStringList column(const DataPacket &packet, int index)
{
    QStringList texts;
    for (const PacketRow &row : packet.rows)
        texts.append(index >= 0 ? row.values.value(index).toString() : QString());
    return texts;
}

} // namespace

// Example: counts 1,3,3,3,5 start as positions 0-4; position 3 goes (3 equals 3), then position 2,
// and the loop stops at 1 against 3, keeping 0,1,4. The first and last positions are never
// removed.
QVector<int> monthRowsKept(const QStringList &counts)
{
    QVector<int> kept;
    for (int i = 0; i < counts.size(); ++i)
        kept.append(i);
    while (kept.size() > 2) {
        const int secondLast = int(kept.size()) - 2;
        if (counts[kept[secondLast - 1]] != counts[kept[secondLast]])
            break;
        kept.remove(secondLast);
    }
    return kept;
}

QVector<MissingMonth> missingMonths(const QStringList &keys)
{
    QVector<MissingMonth> missing;
    std::optional<QDate> previous;
    // Example: keys 202301 and 202304 at positions 0 and 1 yield 202302 and 202303, both after 0.
    // A key not later than the previous month adds nothing.
    for (int i = 0; i < keys.size(); ++i) {
        const auto month = monthOf(keys[i]);
        if (!month)
            continue;
        if (previous) {
            for (QDate gap = previous->addMonths(1); gap < *month; gap = gap.addMonths(1))
                missing.append({ i - 1, gap.toString(QStringLiteral("yyyyMM")) });
        }
        previous = month;
    }
    return missing;
}

DataPacket postProcessed(ClaimDimension dimension, DataPacket rows)
{
    const int count = rows.fieldIndex(kCount);
    // Without a 频次 column every count is empty and so equal, and only the first and last rows
    // stay.
    if (dimension == ClaimDimension::MonthsOfUse) {
        QVector<PacketRow> kept;
        for (int i : monthRowsKept(column(rows, count)))
            kept.append(rows.rows[i]);
        rows.rows = kept;
    } else if (dimension == ClaimDimension::ProductionMonth) {
        const QVector<MissingMonth> missing = missingMonths(column(rows, 0));
        QVector<PacketRow> filled;
        int next = 0;
        for (int i = 0; i < rows.rows.size(); ++i) {
            filled.append(rows.rows[i]);
            // missing is ordered by after, so one cursor walks it alongside the rows and each row
            // is followed by the months recorded after it.
            for (; next < missing.size() && missing[next].after == i; ++next) {
                PacketRow row;
                row.values.resize(rows.fields.size());
                row.values[0] = missing[next].month;
                if (count >= 0)
                    row.values[count] = zeroOf(rows.fields[count].type);
                if (const int amount = rows.fieldIndex(kAmount); amount >= 0)
                    row.values[amount] = zeroOf(rows.fields[amount].type);
                filled.append(row);
            }
        }
        rows.rows = filled;
    }
    return rows;
}

QString summaryLine(ClaimDimension dimension, const QStringList &counts)
{
    if (counts.isEmpty())
        return {};
    qlonglong claims = 0;
    // Example: counts 2 and 5 give "共计<2>条，<7>次" for the other dimensions but "共计<2>条，<5>次" here;
    // a text that is no number adds 0.
    if (dimension == ClaimDimension::MonthsOfUse || dimension == ClaimDimension::Mileage) {
        claims = counts.last().toLongLong();
    } else {
        for (const QString &count : counts)
            claims += count.toLongLong();
    }
    return QStringLiteral("共计<%1>条，<%2>次").arg(counts.size()).arg(claims);
}

void applyToDataSet(ClaimDimension dimension, ClientDataSet &rows)
{
    if (dimension == ClaimDimension::MonthsOfUse || dimension == ClaimDimension::ProductionMonth) {
        // Through a packet, so the deleted and inserted rows are the dataset's own rows and
        // never part of a change log.
        rows.setData(postProcessed(dimension, rows.data()));
    }
    if (dimension == ClaimDimension::ProductionMonth) {
        if (Field *month = rows.findField(QStringLiteral("生产月份")))
            month->setEditMask(QStringLiteral("!9999.99;0;_"));
    }
    if (Field *amount = rows.findField(kAmount))
        amount->setDisplayWidth(15);
    rows.first();
}

} // namespace analysisrows
