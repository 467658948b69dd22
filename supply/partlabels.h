#pragma once

#include <QList>
#include <QString>

#include <optional>

// The rules of part-label printing that need no window: the part search, the rows a picked
// or imported part makes in the label list, and what one label row hands to the label
// program. Counts are optional because a blank pack quantity stays blank.
namespace partlabels {

// --- The supplier's parts (v_bzkcgj); typed and imported texts enter as quoted literals.
// Part number and name are trimmed; each filled one adds "begins with".
QString searchSql(const QString &supplierCode, const QString &partNumber, const QString &partName);
// The one part of a workbook row, by its exact part number.
QString lookupSql(const QString &supplierCode, const QString &partNumber);

// --- Rows of the label list (cds_bz)
struct LabelRow
{
    QString th;
    QString clh;
    QString clmc;
    QString ywm;
    std::optional<qint64> bzl; // pieces per label
    std::optional<qint64> bqs; // labels to print
    bool operator==(const LabelRow &) const = default;
};

// A part picked from the search: with considerPack and a pack quantity other than 0, one
// label per full pack (bzl = pack, bqs 1); otherwise one label per piece (bzl 1, bqs = pack,
// 0 made 1, blank left blank).
LabelRow pickedRow(LabelRow part, std::optional<qint64> packQuantity, bool considerPack);

// A workbook row of pack quantity P and ordered quantity Q: with considerPack and P other
// than 0, the full packs (P, Q div P) and, when Q mod P is left, a remainder row
// (Q mod P, 1); otherwise one row (1, Q).
QList<LabelRow> importedRows(const LabelRow &part, std::optional<qint64> pack,
    std::optional<qint64> ordered, bool considerPack);

// --- One label as the label program gets it
// The part number, two blanks and the pieces per label ("1" when blank or 0).
QString labelCode(const QString &clh, std::optional<qint64> bzl);
// bqs, or 1 when blank, 0 or negative.
int labelCopies(std::optional<qint64> bqs);

struct LabelPhones
{
    QString service; // LabelServicePhone
    QString parts; // LabelPartsPhone
};
// The seven text items of one label, each "text,x,y,font,size,flag", joined by ";". Names
// are written as they stand, "," and ";" included: the label program reads no escapes.
QString labelText(const QString &code, const QString &name, const QString &englishName,
    const LabelPhones &phones);

// A text as one line of barcode.ini: CR and LF are dropped, since a line break would end
// the key and start a line the label program reads as something else.
QString iniLine(const QString &text);

} // namespace partlabels
