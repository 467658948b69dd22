#include "quality/repaircaseimport.h"

#include "core/connection/datamodulefields.h"
#include "platform/text/asciicase.h"
#include "platform/text/trim.h"
#include "quality/repaircase.h"

#include <QHash>

#include <iterator>

namespace repaircase {

QVector<GridColumn> caseGridColumns()
{
    return ::gridColumns({
        { "bh", "编号", 90 },
        { "gzmc", "故障名称", 160 },
        { "xh", "型号", 90 },
        { "dph", "底盘号", 130 },
        { "xslc", "行驶里程", 70 },
        { "gzxx", "故障现象", 200 },
        { "gzyy", "故障原因", 200 },
        { "zd", "诊断排除", 200 },
        { "jb", "级别", 40 },
        { "dl", "大类", 80 },
        { "xl", "小类", 80 },
        { "xlg", "上报人", 70 },
        { "fwzh", "部门编号", 70 },
        { "bmmc", "上报单位", 160 },
        { "memo", "备注", 160 },
    });
}

QVector<GridColumn> statisticsGridColumns()
{
    return ::gridColumns({
        { "bmmc", "上报单位名称", 280 },
        { "num", "上报数", 80 },
        { "num1", "已确认数", 80 },
        { "num2", "未确认数", 80 },
    });
}

QString searchCountText(int count)
{
    return QStringLiteral("共查询到【%1】条案例").arg(count);
}

ImportRows importRows(const QList<sheet::Row> &sheet)
{
    constexpr int fieldCount = int(std::size(kImportFields));
    ImportRows result;
    result.rows.reserve(qMax<qsizetype>(sheet.size() - 1, 0));
    for (int index = 1; index < sheet.size(); ++index) {
        const sheet::Row &cells = sheet.at(index);
        ImportRow row;
        row.sheetRow = index + 1;
        row.texts.reserve(fieldCount);
        for (int column = 0; column < fieldCount; ++column)
            row.texts.append(column < cells.size() ? cellText(cells.at(column)) : QString());
        row.texts.front() = text::Trim(row.texts.front());
        if (row.number().isEmpty())
            break;
        const std::optional<int> mileage = mileageOf(row.texts.at(4));
        if (!mileage) {
            result.rows.clear();
            result.failure = QStringLiteral("第%1行的行驶里程【%2】不是整数")
                                 .arg(row.sheetRow)
                                 .arg(row.texts.at(4));
            return result;
        }
        row.mileage = *mileage;
        result.rows.append(std::move(row));
    }
    return result;
}

QString foreignRowFailure(
    const QList<ImportRow> &rows, const QString &supplierCode, const QString &supplierName)
{
    const QString code = numberKey(supplierCode);
    const QString name = text::upperAscii(supplierName);
    for (const ImportRow &row : rows) {
        const QString &department = row.texts.at(13);
        if (numberKey(row.texts.at(12)) != code || name.isEmpty()
            || !text::upperAscii(department).startsWith(name))
            return QStringLiteral("第%1行的部门编号【%2】和上报单位【%3】不是本厂的部门")
                .arg(row.sheetRow)
                .arg(row.texts.at(12), department);
    }
    return {};
}

QString numberKey(const QString &number)
{
    return datamodule::serverTextKey(number);
}

QString existingNumbersSql(const QStringList &numbers)
{
    return QStringLiteral("select bh from gzal where bh in (") + datamodule::sqlQuotedList(numbers)
        + QLatin1Char(')');
}

namespace {

// A number's place in the server's order, for a number of ASCII alone.
QByteArray asciiOrderKey(const QString &number)
{
    QByteArray key = number.toLatin1();
    while (key.endsWith(' '))
        key.chop(1);
    return key.toLower();
}

} // namespace

std::optional<std::pair<QString, QString>> asciiNumberRange(const QList<ImportRow> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const ImportRow *low = nullptr;
    const ImportRow *high = nullptr;
    QByteArray lowKey, highKey;
    for (const ImportRow &row : rows) {
        for (const QChar c : row.number())
            if (c.unicode() >= 0x80)
                return std::nullopt;
        const QByteArray key = asciiOrderKey(row.number());
        if (!low || key < lowKey) {
            low = &row;
            lowKey = key;
        }
        if (!high || key > highKey) {
            high = &row;
            highKey = key;
        }
    }
    return std::pair(low->number(), high->number());
}

QString numbersInRangeSql(const QString &low, const QString &high)
{
    return QStringLiteral("select count(*) as n from gzal where bh >= %1 and bh <= %2")
        .arg(datamodule::sqlQuoted(low), datamodule::sqlQuoted(high));
}

ImportRows rowsToAppend(const QList<ImportRow> &rows, const QSet<QString> &existingKeys)
{
    ImportRows result;
    result.rows.reserve(rows.size());
    QHash<QString, int> firstRowOf;
    firstRowOf.reserve(rows.size());
    for (const ImportRow &row : rows) {
        const QString key = numberKey(row.number());
        if (existingKeys.contains(key))
            continue;
        const auto earlier = firstRowOf.constFind(key);
        if (earlier != firstRowOf.constEnd()) {
            result.rows.clear();
            result.failure = QStringLiteral("第%1行的编号【%2】与第%3行重复")
                                 .arg(row.sheetRow)
                                 .arg(row.number())
                                 .arg(*earlier);
            return result;
        }
        firstRowOf.insert(key, row.sheetRow);
        result.rows.append(row);
    }
    return result;
}

QString importFailureText(const QString &reason)
{
    return QStringLiteral("维修案例导入失败：%1，没有导入任何案例！").arg(reason);
}

QString refusedRowReason(int sheetRow, const QString &number, const QString &serverMessage)
{
    const QString row = sheetRow > 0 ? QStringLiteral("第%1行").arg(sheetRow) : QString();
    return QStringLiteral("%1编号【%2】的案例未被服务器接受（%3）").arg(row, number, serverMessage);
}

} // namespace repaircase
