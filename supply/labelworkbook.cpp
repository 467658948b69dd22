#include "supply/labelworkbook.h"

#include "platform/dataset/dataseterror.h"
#include "platform/sheet/xlsreader.h"
#include "platform/text/floatformat.h"
#include "platform/text/trim.h"

#include <algorithm>
#include <cmath>

namespace labelworkbook {

namespace {

const QString kPartNumber = QStringLiteral("材料号");
const QString kPack = QStringLiteral("包装量");
const QString kOrdered = QStringLiteral("订货数量");

bool isBlank(const QVariant &cell)
{
    return !cell.isValid() || cell.isNull() || text::Trim(cell.toString()).isEmpty();
}

QVariant cell(const Sheet &sheet, int row, const QString &column)
{
    for (qsizetype index = 0; index < sheet.titles.size(); ++index)
        if (text::Trim(sheet.titles.at(index).toString()).compare(column, Qt::CaseInsensitive) == 0)
            return sheet.rows.at(row).value(index);
    throw DataSetError(QStringLiteral("工作表中没有列“%1”").arg(column));
}

std::optional<qint64> wholeNumber(const QVariant &value, const QString &column)
{
    if (isBlank(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return qint64(number);
    } else {
        bool ok = false;
        const qint64 number = text::Trim(value.toString()).toLongLong(&ok);
        if (ok)
            return number;
    }
    throw DataSetError(
        QStringLiteral("“%1”的值“%2”不是整数").arg(column, text::Trim(value.toString())));
}

QString partNumberText(const QVariant &value)
{
    if (isBlank(value))
        return QString();
    if (value.typeId() == QMetaType::Double)
        return text::formatGeneral(value.toDouble());
    return text::Trim(value.toString());
}

} // namespace

std::optional<Sheet> readSheet(const QString &path)
{
    sheet::XlsReader reader;
    if (!reader.open(path))
        return std::nullopt;
    const QStringList names = reader.sheetNames();
    const auto named = std::find_if(names.begin(), names.end(), [](const QString &name) {
        return name.compare(QStringLiteral("sheet1"), Qt::CaseInsensitive) == 0;
    });
    if (named == names.end())
        return std::nullopt;
    const qsizetype index = named - names.begin();
    const QList<sheet::Row> rows = reader.readSheet(int(index));
    if (rows.isEmpty())
        return std::nullopt;
    Sheet read;
    read.titles = rows.first();
    for (qsizetype row = 1; row < rows.size(); ++row)
        if (!std::all_of(rows.at(row).begin(), rows.at(row).end(), isBlank))
            read.rows.append(rows.at(row));
    return read;
}

Line lineAt(const Sheet &sheet, int row)
{
    Line line;
    line.partNumber = partNumberText(cell(sheet, row, kPartNumber));
    line.pack = wholeNumber(cell(sheet, row, kPack), kPack);
    line.ordered = wholeNumber(cell(sheet, row, kOrdered), kOrdered);
    return line;
}

} // namespace labelworkbook
