#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Decimal;

// The plain table that every writer takes: column descriptions first, then rows of cells.
// A cell is a QVariant holding a QString (text), a double, a Decimal (exact number), a
// QDate or QDateTime (a date) or nothing (an invalid QVariant: an empty cell; an empty
// QString is an empty text). Other numeric types count as doubles; anything else is written
// as its toString() text. Spreadsheets store a date as a date cell in the column's date
// format; every other format writes it as text in that format.
namespace sheet {

enum class ColumnKind {
    Text,
    Number,
    Date, // dates, each a QDate or QDateTime cell; a text cell where the value is no date
};

enum class Alignment { Left, Center, Right };

struct Column
{
    QString title;
    ColumnKind kind = ColumnKind::Text;
    // Width hint in half-width characters (for DBF the field size in GBK bytes); 0 lets the
    // writer choose.
    int width = 0;
    // Spreadsheets align numbers by it too, Left included.
    Alignment alignment = Alignment::Left;
    // Fraction digits of a number column; -1 when each value carries its own (a Decimal's
    // scale, a double's shortest form).
    int decimals = -1;
    // How the dates of the column read, in QDateTime's notation ("yyyy/MM/dd").
    QString dateFormat = QStringLiteral("yyyy/MM/dd");
};

using Row = QList<QVariant>;

enum class CellType { Empty, Text, Number, Exact };

CellType cellType(const QVariant &cell);
// The text a text-only format shows for a cell: numbers with the column's decimals when
// set, else a Decimal as its own text and a double in the general 15-digit format.
QString cellText(const QVariant &cell, const Column &column);
Decimal cellDecimal(const QVariant &cell);
// Whether a cell that cellType() calls Text holds a date (a valid QDate or QDateTime).
bool isDateCell(const QVariant &cell);
// What a spreadsheet stores for a date: days since 1899-12-30, the time of day as the
// fraction.
double spreadsheetDate(const QVariant &cell);
// A date format in QDateTime's notation as spreadsheets write it: "yyyy/MM/dd HH:mm:ss"
// gives "yyyy/mm/dd hh:mm:ss".
QByteArray spreadsheetDateFormat(const QString &format);
// The value a spreadsheet stores for an exact number shown with the given decimals:
// rounded half away from zero when digits go, so the cell holds what it shows.
double spreadsheetNumber(const Decimal &value, int decimals);

} // namespace sheet
