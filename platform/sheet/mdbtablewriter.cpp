/*
 * Writes a database holding one table, page by page, into a temporary file. open() picks a field
 * type for each column, turns text fields into memo fields from the last one on until the longest
 * row fits a page, and reserves the table-definition pages after tablePage. writeRow() encodes
 * each row through field() and longValue(). It keeps one open data page and one shared long-value
 * page, and writes each out when the next row does not fit it; long values are written at once as
 * chains of whole pages. close() writes the open pages, the usage bitmaps, fixed pages 0 to 3 and
 * the table definition. m_nextPage hands out page numbers in rising order, so open() must set it
 * before any row.
 */
#include "platform/sheet/mdbtablewriter.h"

#include "platform/sheet/bytes.h"
#include "platform/text/decimal.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

namespace sheet {

namespace {

using namespace sheet::mdb;

constexpr int nameLength = 64;
// The widest text field in characters; values are stored as UTF-16, so the fields below reserve 2
// * textCharacters bytes.
constexpr int textCharacters = 255;
// The bytes a memo field takes in a row: the three 32-bit words longValue() writes (the length
// with its flags, the page-row address and a zero).
constexpr int memoReference = 12;
// Jet 4 files end at 2 GB.
constexpr std::uint32_t maxPages = 0x80000000u / pageSize;
// longInline and longOneRow are flag bits in the top two bits of a reference's length word.
// maxLongBytes keeps every length in the low 30 bits, so a length never reaches those bits.
constexpr std::uint32_t longInline = 0x80000000u;
constexpr std::uint32_t longOneRow = 0x40000000u;
constexpr std::uint32_t maxLongBytes = 0x3fffffffu;

// Fixed pages: the database page, the page holding the tables' usage maps, the catalogue's
// definition and its one data page; the exported table's definition follows.
constexpr std::uint32_t mapsPage = 1;
// The catalogue's rows use these page numbers as object ids: catalogPage for the catalogue itself,
// tablePage for the exported table.
constexpr std::uint32_t catalogPage = 2;
constexpr std::uint32_t catalogDataPage = 3;
constexpr std::uint32_t tablePage = 4;
// Written as the 16-bit Type value of every catalogue row.
constexpr std::int32_t tableObject = 1;
constexpr std::uint32_t systemObject = 0x80000002u;

// The catalogue's columns; catalogRow() passes its values in exactly this order and leaves LvProp
// null.
Layout catalogLayout()
{
    return layoutOf({
        { QStringLiteral("Id"), Type::Long, 0 },
        { QStringLiteral("ParentId"), Type::Long, 0 },
        { QStringLiteral("Name"), Type::Text, 2 * textCharacters },
        { QStringLiteral("Type"), Type::Integer, 0 },
        { QStringLiteral("DateCreate"), Type::DateTime, 0 },
        { QStringLiteral("DateUpdate"), Type::DateTime, 0 },
        { QStringLiteral("Flags"), Type::Long, 0 },
        { QStringLiteral("LvProp"), Type::LongBinary, 0 },
    });
}

QByteArray u32Field(std::uint32_t value)
{
    QByteArray out;
    bytes::u32(out, value);
    return out;
}

QByteArray doubleField(double value)
{
    QByteArray out;
    bytes::f64(out, value);
    return out;
}

// One catalogue row for a table object. Its id is the page of the table's definition, its parent
// is 0, both dates are now, and it has no properties.
QByteArray catalogRow(
    const Layout &layout, std::uint32_t id, const QString &name, std::uint32_t flags, double now)
{
    QByteArray type;
    bytes::u16(type, tableObject);
    return encodeRow(layout,
        { u32Field(id), u32Field(0), utf16(name), type, doubleField(now), doubleField(now),
            u32Field(flags), std::nullopt });
}

// Passes dateValue the whole days since the epoch and the fraction of the day. A time one day and
// 18 hours after the epoch gives 1 and 0.75.
double toDateValue(const QDateTime &when)
{
    return dateValue(int(QDate(1899, 12, 30).daysTo(when.date())),
        when.time().msecsSinceStartOfDay() / 86400000.0);
}

// Tries the date-and-time formats first, then the date-only ones at midnight. Text matching none
// of them gives nullopt, and field() reports it as no date.
std::optional<QDateTime> parseDate(const QString &text)
{
    static const QStringList formats = {
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
        QStringLiteral("yyyy/MM/dd HH:mm:ss"),
        QStringLiteral("yyyy/MM/dd HH:mm"),
    };
    for (const QString &format : formats) {
        const QDateTime when = QDateTime::fromString(text, format);
        if (when.isValid())
            return when;
    }
    for (const QString &format : { QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd") }) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    return std::nullopt;
}

// Each forbidden character and each control character becomes '_'. The name is trimmed before it
// is cut to nameLength, so leading blanks never count toward the limit.
QString cleanName(const QString &title)
{
    QString name = title;
    for (QChar &c : name) {
        if (c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']' || c.unicode() < 0x20)
            c = u'_';
    }
    return name.trimmed().left(nameLength);
}

} // namespace

// Only a title that is empty after cleaning falls back to its position. Blanks alone at position 3
// give "Field3", but "..." becomes "___".
QString mdbName(const QString &title, int position)
{
    const QString name = cleanName(title);
    return name.isEmpty() ? QStringLiteral("Field%1").arg(position) : name;
}

// Names are compared case-folded. A clash gets "_2", "_3" and so on, and the base is cut so the
// suffix still fits nameLength: "Name", "name" and "NAME" give "Name", "name_2" and "NAME_3".
QStringList mdbColumnNames(const QStringList &titles)
{
    QStringList names;
    QSet<QString> taken;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString base = mdbName(titles[i], int(i + 1));
        QString name = base;
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n) {
            const QString suffix = QStringLiteral("_%1").arg(n);
            name = base.left(nameLength - suffix.size()) + suffix;
        }
        taken.insert(name.toCaseFolded());
        names.append(name);
    }
    return names;
}

MdbTableWriter::MdbTableWriter(QString fileName)
    : TableWriter(std::move(fileName))
{ }

MdbTableWriter::~MdbTableWriter()
{
    // Closes the file without writing pending pages.
    discard();
}

bool MdbTableWriter::open(const QString &temporaryPath)
{
    // A row has at most 255 fields; a table with no columns is refused too.
    if (columns().isEmpty() || columns().size() > 255)
        return fail(writeFailure(fileName(), QStringLiteral("列数必须在1到255之间")));
    m_file.setFileName(temporaryPath);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return fail(writeFailure(fileName(), m_file.errorString()));
    QStringList titles;
    for (const Column &column : columns())
        titles.append(column.title);
    const QStringList names = mdbColumnNames(titles);
    QList<ColumnDef> defs;
    // A fixed six bytes plus one bit per column, rounded up to whole bytes; 10 columns add (10 +
    // 7) / 8 = 2.
    int rowBytes = 2 + 2 + 2 + (int(columns().size()) + 7) / 8;
    for (qsizetype i = 0; i < columns().size(); ++i) {
        const Column &column = columns()[i];
        // Memo is the default. Number columns become doubles and date columns date/time. A width
        // hint from 1 to 255 gives a text field of 255 characters, whatever the hint.
        ColumnDef def { names[i], Type::Memo, 0 };
        if (column.kind == ColumnKind::Number)
            def.type = Type::Double;
        else if (column.kind == ColumnKind::Date)
            def.type = Type::DateTime;
        else if (column.width > 0 && column.width <= textCharacters)
            def = { names[i], Type::Text, 2 * textCharacters };
        // Fixed types add their size. Variable ones add 2 plus their largest value: 510 bytes for
        // text, or the 12-byte memo reference.
        rowBytes += isFixed(def.type)
            ? fixedSize(def.type)
            : 2 + (def.type == Type::Text ? def.textBytes : memoReference);
        defs.append(def);
    }
    // The longest a row can get must fit a page; text fields from the last on become memo
    // fields, whose values live on pages of their own.
    for (qsizetype i = defs.size() - 1; i >= 0 && rowBytes > maxRowBytes; --i) {
        if (defs[i].type != Type::Text)
            continue;
        rowBytes -= defs[i].textBytes - memoReference;
        defs[i] = { defs[i].name, Type::Memo, 0 };
    }
    m_table.layout = layoutOf(defs);
    // Rows 2 and 3 of the maps page; close() adds the table's maps there, after the catalogue's
    // two.
    m_table.usageMap = pageRow(mapsPage, 2);
    m_table.freeMap = pageRow(mapsPage, 3);
    // The definition pages from tablePage on stay empty until close() writes them; data pages come
    // after them.
    m_nextPage = tablePage + std::uint32_t(tablePageCount(m_table));
    return true;
}

// Returns the field's bytes, or nullopt for a null field. *ok turns false only when the cell
// cannot be stored, and fail() has then recorded the message. An empty cell is null for every
// field type.
std::optional<QByteArray> MdbTableWriter::field(int column, const QVariant &cell, bool *ok)
{
    *ok = true;
    const QString where
        = QStringLiteral("第%1行【%2】").arg(m_rows + 1).arg(columns()[column].title);
    const CellType type = cellType(cell);
    if (type == CellType::Empty)
        return std::nullopt;
    switch (m_table.layout.columns[column].type) {
    case Type::Double: {
        if (type == CellType::Number)
            return doubleField(cell.toDouble());
        if (type == CellType::Exact)
            return doubleField(cellDecimal(cell).toDouble());
        // Text in a number column is read as a decimal before it is refused.
        if (const auto value = Decimal::parse(cell.toString()))
            return doubleField(value->toDouble());
        *ok = fail(
            writeFailure(fileName(), where + QStringLiteral("不是数值：") + cell.toString()));
        return std::nullopt;
    }
    case Type::DateTime: {
        const QString text = cellText(cell, columns()[column]).trimmed();
        // A date column whose text is blank stores null rather than failing.
        if (text.isEmpty())
            return std::nullopt;
        if (const auto when = parseDate(text))
            return doubleField(toDateValue(*when));
        *ok = fail(writeFailure(fileName(), where + QStringLiteral("不是日期：") + text));
        return std::nullopt;
    }
    case Type::Text: {
        const QString text = cellText(cell, columns()[column]);
        // The limit counts UTF-16 units, so a character outside the BMP counts twice.
        if (text.size() > textCharacters) {
            *ok = fail(writeFailure(
                fileName(), where + QStringLiteral("的文本超过%1个字符").arg(textCharacters)));
            return std::nullopt;
        }
        return utf16(text);
    }
    default:
        // Memo fields hold text as UTF-16, stored through longValue().
        return longValue(utf16(cellText(cell, columns()[column])), ok);
    }
}

// Builds the 12-byte reference a memo field stores. An empty value is marked inline with length 0.
// A value up to maxRowBytes becomes one row on a shared long-value page, marked longOneRow. A
// longer one becomes a chain of pages, and its length is stored without flags.
std::optional<QByteArray> MdbTableWriter::longValue(const QByteArray &value, bool *ok)
{
    QByteArray reference;
    const auto size = std::uint32_t(value.size());
    if (size > maxLongBytes) {
        *ok = fail(writeFailure(fileName(), QStringLiteral("第%1行的备注太长").arg(m_rows + 1)));
        return std::nullopt;
    }
    if (size == 0) {
        bytes::u32(reference, longInline);
        bytes::u32(reference, 0);
    } else if (value.size() <= maxRowBytes) {
        // Short values share long-value pages, one row each.
        if (m_long && !m_long->fits(int(size)) && !flushLongValues()) {
            *ok = false;
            return std::nullopt;
        }
        if (!m_long) {
            m_long = RowPage::longValues();
            m_longPage = m_nextPage++;
        }
        bytes::u32(reference, size | longOneRow);
        bytes::u32(reference, pageRow(m_longPage, m_long->add(value)));
    } else {
        // A longer one is a chain of pages, each row starting with the next one's address.
        constexpr qsizetype piece = maxRowBytes - 4;
        const auto pieces = std::uint32_t((value.size() + piece - 1) / piece);
        // The chain takes consecutive page numbers and is written at once; writePage() seeks, so
        // it may land past data pages still being filled.
        const std::uint32_t first = m_nextPage;
        m_nextPage += pieces;
        for (std::uint32_t i = 0; i < pieces; ++i) {
            QByteArray row;
            // The last piece points to 0, which ends the chain.
            bytes::u32(row, i + 1 < pieces ? pageRow(first + i + 1, 0) : 0);
            row.append(value.mid(qsizetype(i) * piece, piece));
            RowPage page = RowPage::longValues();
            page.add(row);
            if (!writePage(first + i, page.bytes())) {
                *ok = false;
                return std::nullopt;
            }
        }
        bytes::u32(reference, size);
        bytes::u32(reference, pageRow(first, 0));
    }
    // The third word of every reference is zero.
    bytes::u32(reference, 0);
    return reference;
}

bool MdbTableWriter::writeRow(const Row &cells)
{
    QList<std::optional<QByteArray>> fields;
    // The first cell that cannot be stored stops the row; the row is neither added nor counted.
    for (int i = 0; i < int(cells.size()); ++i) {
        bool ok = true;
        fields.append(field(i, cells[i], &ok));
        if (!ok)
            return false;
    }
    const QByteArray row = encodeRow(m_table.layout, fields);
    // open() chose the fields so that this cannot happen; a page must never overflow.
    if (row.size() > maxRowBytes)
        return fail(writeFailure(fileName(), QStringLiteral("第%1行太长").arg(m_rows + 1)));
    // A full data page is written before a new one is started. Each data page number is kept in
    // m_dataPages for the usage map in close().
    if (m_data && !m_data->fits(int(row.size())) && !flushData())
        return false;
    if (!m_data) {
        // Data pages are tagged with the definition page of the table that owns them.
        m_data = RowPage::data(tablePage);
        m_dataPage = m_nextPage++;
        m_dataPages.append(m_dataPage);
    }
    m_data->add(row);
    ++m_rows;
    // maxPages is 2 GB divided by pageSize; the check comes after the row, so the row just added
    // is still kept.
    if (m_nextPage >= maxPages)
        return fail(writeFailure(fileName(), QStringLiteral("文件超过2GB")));
    return true;
}

bool MdbTableWriter::writePage(std::uint32_t page, const QByteArray &bytes)
{
    // Pages are placed by seeking to page * pageSize, so they may be written in any order.
    if (!m_file.seek(qint64(page) * pageSize) || m_file.write(bytes) != bytes.size())
        return fail(writeFailure(fileName(), m_file.errorString()));
    return true;
}

bool MdbTableWriter::flushData()
{
    if (!m_data)
        return true;
    const bool written = writePage(m_dataPage, m_data->bytes());
    // The page is dropped even when writing fails, so it is never written twice.
    m_data.reset();
    return written;
}

bool MdbTableWriter::flushLongValues()
{
    if (!m_long)
        return true;
    const bool written = writePage(m_longPage, m_long->bytes());
    m_long.reset();
    return written;
}

bool MdbTableWriter::close()
{
    // The open pages must reach the file before the usage map, which is built from their numbers
    // and from m_nextPage.
    if (!flushData() || !flushLongValues())
        return false;
    QList<QByteArray> bitmapPages;
    // Any bitmap pages the table's usage map needs are placed after the last page handed out.
    const QByteArray tableMap = usageMap(m_dataPages, m_nextPage, &bitmapPages);
    for (const QByteArray &bitmap : bitmapPages) {
        if (!writePage(m_nextPage++, bitmap))
            return false;
    }
    QList<QByteArray> noPages;
    RowPage maps = RowPage::data(0);
    // The row order must match the addresses given out: rows 0 and 1 are the catalogue's usage and
    // free maps (its one data page, then none), and rows 2 and 3 are the table's, as set in
    // open().
    maps.add(usageMap({ catalogDataPage }, 0, &noPages));
    maps.add(usageMap({}, 0, &noPages));
    maps.add(tableMap);
    maps.add(usageMap({}, 0, &noPages));

    TableDef catalog;
    catalog.layout = catalogLayout();
    catalog.system = true;
    // The catalogue lists itself and the exported table.
    catalog.rows = 2;
    catalog.usageMap = pageRow(mapsPage, 0);
    catalog.freeMap = pageRow(mapsPage, 1);
    const double now = toDateValue(QDateTime::currentDateTime());
    RowPage catalogRows = RowPage::data(catalogPage);
    catalogRows.add(
        catalogRow(catalog.layout, catalogPage, QStringLiteral("MSysObjects"), systemObject, now));
    catalogRows.add(catalogRow(
        catalog.layout, tablePage, mdbName(QFileInfo(fileName()).completeBaseName(), 1), 0, now));

    // The row count must be set before the definition pages are built from m_table.
    m_table.rows = m_rows;
    if (!writePage(0, databasePage()) || !writePage(mapsPage, maps.bytes())
        || !writePage(catalogPage, tablePages(catalog, catalogPage).first())
        || !writePage(catalogDataPage, catalogRows.bytes()))
        return false;
    // These are the pages open() reserved from tablePage on.
    const QList<QByteArray> definition = tablePages(m_table, tablePage);
    for (qsizetype i = 0; i < definition.size(); ++i) {
        if (!writePage(tablePage + std::uint32_t(i), definition[i]))
            return false;
    }
    // Both a failed flush and an error left by close() fail the table.
    if (!m_file.flush())
        return fail(writeFailure(fileName(), m_file.errorString()));
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(writeFailure(fileName(), m_file.errorString()));
    return true;
}

void MdbTableWriter::discard()
{
    if (m_file.isOpen())
        m_file.close();
}

} // namespace sheet
