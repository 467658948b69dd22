#pragma once

#include "platform/sheet/biffrecords.h"
#include "platform/sheet/filesink.h"
#include "platform/sheet/tablewriter.h"

namespace sheet {

// An Excel 97-2003 workbook (BIFF8 in a compound file): the caption row, then one row per
// table row. Texts stay texts (UTF-16 where needed, so CJK text and codes with leading
// zeros come through), numbers are NUMBER cells with a fixed-decimals format where the
// column or the exact value gives one. A sheet holds 65,536 rows; a longer table goes on
// in further sheets (Sheet2, Sheet3, ...), each starting with the caption row. At most 256
// columns fit a sheet; a wider table is refused at begin().
//
// The cells go to a scratch file beside the target as they come; finish() writes the
// workbook-global records, which must come first, and then copies the cells behind them.
class XlsTableWriter : public TableWriter
{
public:
    static constexpr int maxColumns = 256;

    // rowsPerSheet counts the caption row; below the format's limit only for tests.
    explicit XlsTableWriter(QString fileName, int rowsPerSheet = 65536);
    ~XlsTableWriter() override;

protected:
    bool open(const QString &temporaryPath) override;
    bool writeRow(const Row &cells) override;
    bool close() override;
    void discard() override;

private:
    void startSheet();
    void endSheet();
    void writeText(std::uint16_t column, std::uint16_t xf, const QString &text);
    bool sinkOk();

    QString m_path;
    QString m_scratchPath;
    FileSink m_scratch;
    FileSink m_out;
    biff::FormatTable m_formats;
    biff::SharedStrings m_strings;
    QList<biff::SheetEntry> m_sheets;
    qint64 m_dimensionsAt = 0;
    int m_rowsPerSheet;
    int m_row = 0;
    QByteArray m_buffer;
};

} // namespace sheet
