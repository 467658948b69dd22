#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The pieces of a Jet 4 database file that a one-table export needs: the database page,
// table definitions, rows, data and long-value pages and page usage maps. Only what a
// reader needs is written: no indexes, no relationships, no properties.
namespace sheet::mdb {

constexpr int pageSize = 4096;
// Page and row of a row in the file, as rows refer to each other.
constexpr std::uint32_t pageRow(std::uint32_t page, int row)
{
    return (page << 8) | std::uint32_t(row);
}

enum class Type : std::uint8_t {
    Integer = 0x03,
    Long = 0x04,
    Double = 0x07,
    DateTime = 0x08,
    Text = 0x0a,
    LongBinary = 0x0b,
    Memo = 0x0c,
};

struct ColumnDef
{
    QString name;
    Type type = Type::Text;
    // Bytes of a text column (two per character); fixed types have their own size.
    int textBytes = 0;
};

bool isFixed(Type type);
int fixedSize(Type type);

// Where each column's value sits in a row.
struct Layout
{
    QList<ColumnDef> columns;
    QList<int> fixedOffset; // -1 for a variable column
    QList<int> varIndex; // -1 for a fixed column
    int fixedBytes = 0;
    int varCount = 0;
};
Layout layoutOf(const QList<ColumnDef> &columns);

// The table definition as one stream, split over as many pages as it needs by
// tablePages(); usageMap and freeMap are the rows that hold the table's page maps.
struct TableDef
{
    Layout layout;
    bool system = false;
    std::uint32_t rows = 0;
    std::uint32_t usageMap = 0;
    std::uint32_t freeMap = 0;
};
QList<QByteArray> tablePages(const TableDef &table, std::uint32_t firstPage);
int tablePageCount(const TableDef &table);

// One row: a field per column, the fixed ones exactly their size, nullopt for null.
QByteArray encodeRow(const Layout &layout, const QList<std::optional<QByteArray>> &fields);
// Row bytes a data page takes at most.
constexpr int maxRowBytes = pageSize - 14 - 2;

// A data page (owned by a table definition) or a long-value page filled from the end.
class RowPage
{
public:
    static RowPage data(std::uint32_t tablePage);
    static RowPage longValues();

    bool fits(int bytes) const;
    // The row's number on the page.
    int add(const QByteArray &row);
    int rowCount() const { return int(m_offsets.size()); }
    QByteArray bytes() const;

private:
    QByteArray m_header;
    QList<QByteArray> m_rows;
    QList<int> m_offsets;
    int m_used = 0;
};

// A page usage map naming the pages: inline (type 0) from the first page when the bits
// fit in maxInline bytes, else a list of bitmap pages (type 1) numbered from mapPage on,
// whose bytes are appended to mapPages.
QByteArray usageMap(const QList<std::uint32_t> &pages, std::uint32_t mapPage,
    QList<QByteArray> *mapPages, int maxInline = 64);

// The database page: the format's version and its masked header area.
QByteArray databasePage();

QByteArray utf16(const QString &text);
// Days since 1899-12-30 with the time as the fraction, as the date/time type stores.
double dateValue(int days, double dayFraction);

} // namespace sheet::mdb
