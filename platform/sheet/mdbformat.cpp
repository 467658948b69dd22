#include "platform/sheet/mdbformat.h"

#include "platform/sheet/bytes.h"

#include <algorithm>
#include <array>

namespace sheet::mdb {

namespace {

constexpr int pageHeader = 8;
constexpr int tableHeader = 0x3f;
constexpr int columnEntry = 25;
constexpr int rowPageHeader = 14;
constexpr int maxRowsPerPage = 255;
constexpr std::uint16_t generalSortOrder = 0x0409;
constexpr std::uint16_t westernCodePage = 1252;
// Bits of one bitmap page of a type 1 usage map (the page after its 4-byte header).
constexpr std::uint32_t bitsPerMapPage = (pageSize - 4) * 8;

enum ColumnFlag : std::uint8_t { FixedLength = 0x01, Nullable = 0x02 };

// The database page's header area is masked with RC4 under a key every Jet 4 file uses.
void rc4(char *data, int size)
{
    const std::array<std::uint8_t, 4> key = { 0xc7, 0xda, 0x39, 0x6b };
    std::array<std::uint8_t, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = std::uint8_t(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] = char(std::uint8_t(data[n]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

} // namespace

bool isFixed(Type type)
{
    return fixedSize(type) > 0;
}

int fixedSize(Type type)
{
    switch (type) {
    case Type::Integer:
        return 2;
    case Type::Long:
        return 4;
    case Type::Double:
    case Type::DateTime:
        return 8;
    case Type::Text:
    case Type::LongBinary:
    case Type::Memo:
        break;
    }
    return 0;
}

Layout layoutOf(const QList<ColumnDef> &columns)
{
    Layout layout;
    layout.columns = columns;
    for (const ColumnDef &column : columns) {
        if (isFixed(column.type)) {
            layout.fixedOffset.append(layout.fixedBytes);
            layout.varIndex.append(-1);
            layout.fixedBytes += fixedSize(column.type);
        } else {
            layout.fixedOffset.append(-1);
            layout.varIndex.append(layout.varCount++);
        }
    }
    return layout;
}

namespace {

QByteArray tableStream(const TableDef &table)
{
    const Layout &layout = table.layout;
    const auto count = std::uint16_t(layout.columns.size());
    QByteArray out;
    bytes::u32(out, 0); // the stream's length, patched below
    bytes::u32(out, 0);
    bytes::u32(out, table.rows);
    bytes::u32(out, 0); // next autonumber
    out.append(4, '\0'); // autonumber flag and unknown bytes
    bytes::u32(out, 0); // complex column autonumber
    out.append(8, '\0');
    bytes::u8(out, table.system ? 0x53 : 0x4e);
    bytes::u16(out, count); // columns a row can have
    bytes::u16(out, std::uint16_t(layout.varCount));
    bytes::u16(out, count);
    bytes::u32(out, 0); // logical indexes
    bytes::u32(out, 0); // index entries
    bytes::u32(out, table.usageMap);
    bytes::u32(out, table.freeMap);
    for (qsizetype i = 0; i < layout.columns.size(); ++i) {
        const ColumnDef &column = layout.columns[i];
        const bool fixed = isFixed(column.type);
        const bool text = column.type == Type::Text || column.type == Type::Memo;
        bytes::u8(out, std::uint8_t(column.type));
        bytes::u32(out, 0);
        bytes::u16(out, std::uint16_t(i));
        bytes::u16(out, std::uint16_t(fixed ? 0 : layout.varIndex[i]));
        bytes::u16(out, std::uint16_t(i));
        bytes::u16(out, text ? generalSortOrder : 0);
        bytes::u16(out, 0);
        bytes::u8(out, std::uint8_t(Nullable | (fixed ? FixedLength : 0)));
        bytes::u8(out, 0);
        bytes::u32(out, 0);
        bytes::u16(out, std::uint16_t(fixed ? layout.fixedOffset[i] : 0));
        const int length
            = fixed ? fixedSize(column.type) : (column.type == Type::Text ? column.textBytes : 0);
        bytes::u16(out, std::uint16_t(length));
    }
    for (const ColumnDef &column : layout.columns) {
        const QByteArray name = utf16(column.name);
        bytes::u16(out, std::uint16_t(name.size()));
        out.append(name);
    }
    bytes::patch32(out, 0, std::uint32_t(out.size()));
    return out;
}

} // namespace

int tablePageCount(const TableDef &table)
{
    const auto size = tableStream(table).size();
    return int((size + pageSize - pageHeader - 1) / (pageSize - pageHeader));
}

QList<QByteArray> tablePages(const TableDef &table, std::uint32_t firstPage)
{
    const QByteArray stream = tableStream(table);
    constexpr qsizetype room = pageSize - pageHeader;
    QList<QByteArray> pages;
    for (qsizetype at = 0; at < stream.size(); at += room) {
        const qsizetype part = std::min(room, stream.size() - at);
        const bool last = at + part >= stream.size();
        QByteArray page;
        bytes::u8(page, 0x02);
        bytes::u8(page, 0x01);
        bytes::u16(page, std::uint16_t(room - part));
        bytes::u32(page, last ? 0 : firstPage + std::uint32_t(pages.size()) + 1);
        page.append(stream.mid(at, part));
        page.append(pageSize - page.size(), '\0');
        pages.append(page);
    }
    return pages;
}

QByteArray encodeRow(const Layout &layout, const QList<std::optional<QByteArray>> &fields)
{
    const int count = int(layout.columns.size());
    QByteArray row;
    bytes::u16(row, std::uint16_t(count));
    row.append(layout.fixedBytes, '\0');
    QByteArray nulls((count + 7) / 8, '\0');
    QList<std::uint16_t> starts(layout.varCount, 0);
    for (int i = 0; i < count; ++i) {
        if (fields[i])
            nulls[i / 8] = char(nulls[i / 8] | (1 << (i % 8)));
        if (layout.fixedOffset[i] >= 0 && fields[i])
            std::copy(
                fields[i]->begin(), fields[i]->end(), row.begin() + 2 + layout.fixedOffset[i]);
    }
    // Variable fields follow in their own order, whatever the column order.
    for (int v = 0; v < layout.varCount; ++v) {
        const int column = int(layout.varIndex.indexOf(v));
        starts[v] = std::uint16_t(row.size());
        if (fields[column])
            row.append(*fields[column]);
    }
    if (layout.varCount > 0) {
        bytes::u16(row, std::uint16_t(row.size())); // end of the variable data
        for (int v = layout.varCount - 1; v >= 0; --v)
            bytes::u16(row, starts[v]);
        bytes::u16(row, std::uint16_t(layout.varCount));
    }
    row.append(nulls);
    return row;
}

RowPage RowPage::data(std::uint32_t tablePage)
{
    RowPage page;
    bytes::u32(page.m_header, tablePage);
    return page;
}

RowPage RowPage::longValues()
{
    RowPage page;
    page.m_header = QByteArrayLiteral("LVAL");
    return page;
}

bool RowPage::fits(int bytes) const
{
    return rowCount() < maxRowsPerPage
        && rowPageHeader + 2 * (rowCount() + 1) + m_used + bytes <= pageSize;
}

int RowPage::add(const QByteArray &row)
{
    m_used += int(row.size());
    m_rows.append(row);
    m_offsets.append(pageSize - m_used);
    return rowCount() - 1;
}

QByteArray RowPage::bytes() const
{
    QByteArray page;
    bytes::u8(page, 0x01);
    bytes::u8(page, 0x01);
    bytes::u16(page, std::uint16_t(pageSize - rowPageHeader - 2 * rowCount() - m_used));
    page.append(m_header);
    bytes::u32(page, 0);
    bytes::u16(page, std::uint16_t(rowCount()));
    for (int offset : m_offsets)
        bytes::u16(page, std::uint16_t(offset));
    page.append(pageSize - page.size() - m_used, '\0');
    // Rows run from the end of the page towards its header.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        page.append(m_rows[i]);
    return page;
}

QByteArray usageMap(const QList<std::uint32_t> &pages, std::uint32_t mapPage,
    QList<QByteArray> *mapPages, int maxInline)
{
    QByteArray map;
    if (pages.isEmpty()) {
        bytes::u8(map, 0);
        bytes::u32(map, 0);
        return map;
    }
    const auto [low, high] = std::minmax_element(pages.begin(), pages.end());
    if (5 + qsizetype(*high - *low) / 8 + 1 <= maxInline) {
        bytes::u8(map, 0);
        bytes::u32(map, *low);
        QByteArray bits(maxInline - 5, '\0');
        for (std::uint32_t page : pages)
            bits[(page - *low) / 8] = char(bits[(page - *low) / 8] | (1 << ((page - *low) % 8)));
        map.append(bits);
        return map;
    }
    bytes::u8(map, 1);
    const std::uint32_t maps = *high / bitsPerMapPage + 1;
    QList<QByteArray> bitmaps(maps);
    for (std::uint32_t page : pages) {
        QByteArray &bitmap = bitmaps[page / bitsPerMapPage];
        if (bitmap.isEmpty()) {
            bitmap = QByteArray(pageSize, '\0');
            bitmap[0] = 0x05;
            bitmap[1] = 0x01;
        }
        const std::uint32_t bit = page % bitsPerMapPage;
        bitmap[4 + bit / 8] = char(bitmap[4 + bit / 8] | (1 << (bit % 8)));
    }
    for (const QByteArray &bitmap : bitmaps) {
        if (bitmap.isEmpty()) {
            bytes::u32(map, 0);
            continue;
        }
        bytes::u32(map, mapPage + std::uint32_t(mapPages->size()));
        mapPages->append(bitmap);
    }
    return map;
}

QByteArray databasePage()
{
    QByteArray page(pageSize, '\0');
    page[1] = 0x01;
    const QByteArray magic("Standard Jet DB");
    std::copy(magic.begin(), magic.end(), page.begin() + 4);
    bytes::patch32(page, 0x14, 1); // Jet 4
    // The header area: code page and sort order set, no database key, no password.
    bytes::patch16(page, 0x3c, westernCodePage);
    bytes::patch32(page, 0x6e, generalSortOrder);
    rc4(page.data() + 0x18, 128);
    return page;
}

QByteArray utf16(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text)
        bytes::u16(out, c.unicode());
    return out;
}

double dateValue(int days, double dayFraction)
{
    // Before the epoch the day counts down but the time still counts up from midnight.
    return days >= 0 ? days + dayFraction : days - dayFraction;
}

} // namespace sheet::mdb
