#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Building blocks of the BIFF8 workbook stream: records, the string forms, and the
// workbook-global records the xls writer needs. Every multi-byte value is little-endian.
namespace sheet::biff {

constexpr qsizetype maxRecordData = 8224;
// The longest text a LABEL record may carry; longer texts go through the shared strings.
constexpr qsizetype maxLabelText = 255;

enum class Horizontal : std::uint8_t { General = 0, Left = 1, Center = 2, Right = 3 };

// Appends one record: type, length, data (data must not exceed maxRecordData).
void record(QByteArray &out, std::uint16_t type, const QByteArray &data);

// The worksheet cells, appended straight to out without a temporary buffer.
void labelCell(QByteArray &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf,
    const QString &text);
void labelSstCell(QByteArray &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf,
    std::uint32_t index);
void numberCell(
    QByteArray &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value);

// Worksheet records around the cells. dimensionsRecord() has a fixed size, so it can be
// patched in place once the sheet's row count is known.
QByteArray beginOfFile(std::uint16_t kind);
QByteArray dimensionsRecord(std::uint32_t rows, std::uint16_t columns);
QByteArray columnInfo(std::uint16_t column, int widthCharacters);
QByteArray window2(bool selected);
QByteArray endOfFile();

// Cell formats: the fifteen style formats and the default cell format 15 are always
// present; further cell formats are added on demand for an alignment and number format.
class FormatTable
{
public:
    std::uint16_t cellFormat(Horizontal alignment, int decimals);
    // A cell format with a number format code of its own ("yyyy/mm/dd").
    std::uint16_t cellFormat(Horizontal alignment, const QString &formatCode);
    QByteArray records() const;

private:
    std::uint16_t numberFormat(int decimals);
    std::uint16_t customFormat(const QString &code);
    std::uint16_t cellFormatOf(Horizontal alignment, std::uint16_t format);

    struct Entry
    {
        Horizontal alignment;
        std::uint16_t numberFormat;
    };
    QList<Entry> m_cellFormats;
    QStringList m_customCodes; // the codes of number formats 164, 165, ...
};

// The shared-string table (SST and its index EXTSST) for the texts too long for LABEL.
class SharedStrings
{
public:
    std::uint32_t add(const QString &text);
    qsizetype count() const { return m_strings.size(); }
    // Records for a table that starts at stream offset streamOffset.
    QByteArray records(std::uint64_t streamOffset) const;

private:
    QList<QString> m_strings;
};

struct SheetEntry
{
    QString name;
    std::uint32_t offset = 0; // of the sheet's BOF, relative to the first sheet's
};

// The whole workbook-globals substream, ending with its EOF.
QByteArray workbookGlobals(
    const FormatTable &formats, const SharedStrings &strings, const QList<SheetEntry> &sheets);

} // namespace sheet::biff
