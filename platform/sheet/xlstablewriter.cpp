#include "platform/sheet/xlstablewriter.h"

#include "platform/sheet/compoundfile.h"
#include "platform/sheet/sheetlimits.h"
#include "platform/text/decimal.h"

#include <QFile>

#include <cmath>

namespace sheet {

namespace {

biff::Horizontal horizontal(Alignment alignment, bool number)
{
    switch (alignment) {
    case Alignment::Center:
        return biff::Horizontal::Center;
    case Alignment::Right:
        return biff::Horizontal::Right;
    case Alignment::Left:
        break;
    }
    // General alignment shows texts on the left already; numbers need it said.
    return number ? biff::Horizontal::Left : biff::Horizontal::General;
}

} // namespace

XlsTableWriter::XlsTableWriter(QString fileName, int rowsPerSheet)
    : TableWriter(std::move(fileName))
    , m_rowsPerSheet(std::clamp(rowsPerSheet, 2, 65536))
{ }

XlsTableWriter::~XlsTableWriter()
{
    discard();
}

bool XlsTableWriter::open(const QString &temporaryPath)
{
    if (columns().size() > maxColumns)
        return fail(
            QStringLiteral("Excel文档最多%1列，表格有%2列").arg(maxColumns).arg(columns().size()));
    m_path = temporaryPath;
    QString reason;
    m_scratchPath = reserveFile(temporaryPath + QStringLiteral(".cells."), QString(), &reason);
    if (m_scratchPath.isEmpty())
        return fail(writeFailure(fileName(), reason));
    if (!m_scratch.open(m_scratchPath))
        return fail(writeFailure(fileName(), m_scratch.errorString()));
    startSheet();
    return sinkOk();
}

void XlsTableWriter::startSheet()
{
    m_sheets.append({ QStringLiteral("Sheet%1").arg(m_sheets.size() + 1),
        std::uint32_t(m_scratch.position()) });
    m_row = 0;
    m_buffer = biff::beginOfFile(0x0010);
    for (qsizetype c = 0; c < columns().size(); ++c) {
        if (columns()[c].width > 0)
            m_buffer += biff::columnInfo(std::uint16_t(c), columns()[c].width);
    }
    m_dimensionsAt = m_scratch.position() + m_buffer.size();
    m_buffer += biff::dimensionsRecord(0, std::uint16_t(columns().size()));
    for (qsizetype c = 0; c < columns().size(); ++c)
        writeText(std::uint16_t(c), m_formats.cellFormat(biff::Horizontal::General, -1),
            columns()[c].title);
    m_scratch.write(m_buffer);
    m_row = 1;
}

void XlsTableWriter::endSheet()
{
    m_scratch.write(biff::window2(m_sheets.size() == 1));
    m_scratch.write(biff::endOfFile());
    m_scratch.patch(m_dimensionsAt,
        biff::dimensionsRecord(std::uint32_t(m_row), std::uint16_t(columns().size())));
}

void XlsTableWriter::writeText(std::uint16_t column, std::uint16_t xf, const QString &text)
{
    // An empty text shows as an empty cell; written as a zero-length LABEL it makes some
    // readers give up on the whole workbook.
    if (text.isEmpty())
        return;
    const QString limited = cellTextWithinLimit(text);
    if (limited.size() <= biff::maxLabelText)
        biff::labelCell(m_buffer, std::uint16_t(m_row), column, xf, limited);
    else
        biff::labelSstCell(m_buffer, std::uint16_t(m_row), column, xf, m_strings.add(limited));
}

bool XlsTableWriter::writeRow(const Row &cells)
{
    if (m_row >= m_rowsPerSheet) {
        endSheet();
        startSheet();
    }
    m_buffer.clear();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Column &column = columns()[i];
        const QVariant &cell = cells[i];
        const auto c = std::uint16_t(i);
        switch (cellType(cell)) {
        case CellType::Empty:
            break;
        case CellType::Number: {
            const double value = cell.toDouble();
            if (std::isfinite(value))
                biff::numberCell(m_buffer, std::uint16_t(m_row), c,
                    m_formats.cellFormat(horizontal(column.alignment, true), column.decimals),
                    value);
            break;
        }
        case CellType::Exact: {
            const Decimal value = cellDecimal(cell);
            const int decimals = column.decimals >= 0 ? column.decimals : value.scale();
            biff::numberCell(m_buffer, std::uint16_t(m_row), c,
                m_formats.cellFormat(horizontal(column.alignment, true), decimals),
                spreadsheetNumber(value, decimals));
            break;
        }
        case CellType::Text:
            if (isDateCell(cell)) {
                biff::numberCell(m_buffer, std::uint16_t(m_row), c,
                    m_formats.cellFormat(horizontal(column.alignment, true),
                        QString::fromUtf8(spreadsheetDateFormat(column.dateFormat))),
                    spreadsheetDate(cell));
                break;
            }
            writeText(c, m_formats.cellFormat(horizontal(column.alignment, false), -1),
                cellText(cell, column));
            break;
        }
    }
    m_scratch.write(m_buffer);
    ++m_row;
    return sinkOk();
}

bool XlsTableWriter::close()
{
    endSheet();
    if (!m_scratch.close())
        return sinkOk();
    const QByteArray globals = biff::workbookGlobals(m_formats, m_strings, m_sheets);
    QFile cells(m_scratchPath);
    if (!cells.open(QIODevice::ReadOnly))
        return fail(writeFailure(fileName(), cells.errorString()));
    const std::uint64_t content = std::uint64_t(globals.size()) + std::uint64_t(cells.size());
    // Sheet offsets and the stream size are 32-bit numbers in this format.
    if (content > 0xFFFFFFFFull)
        return fail(writeFailure(fileName(), QStringLiteral("Excel文档不能超过4GB")));
    const std::uint64_t streamSize = std::max(content, CompoundFileLayout::minimumStreamSize);
    const CompoundFileLayout layout(QStringLiteral("Workbook"), streamSize);
    if (!m_out.open(m_path))
        return fail(writeFailure(fileName(), m_out.errorString()));
    m_out.write(layout.header());
    m_out.write(globals);
    QByteArray block;
    while (!cells.atEnd() && !m_out.failed()) {
        block = cells.read(1 << 20);
        if (block.isEmpty())
            return fail(writeFailure(fileName(), cells.errorString()));
        m_out.write(block);
    }
    cells.close();
    // Zeros after the last sheet's end record: the short-stream padding, then the sector's.
    m_out.write(QByteArray(qsizetype(streamSize - content + layout.streamPadding()), '\0'));
    layout.writeTables(m_out);
    if (!m_out.close())
        return fail(writeFailure(fileName(), m_out.errorString()));
    QFile::remove(m_scratchPath);
    m_scratchPath.clear();
    return true;
}

void XlsTableWriter::discard()
{
    m_scratch.discard();
    m_out.discard();
    if (!m_scratchPath.isEmpty()) {
        QFile::remove(m_scratchPath);
        m_scratchPath.clear();
    }
}

bool XlsTableWriter::sinkOk()
{
    if (m_scratch.failed())
        return fail(writeFailure(fileName(), m_scratch.errorString()));
    return true;
}

} // namespace sheet
