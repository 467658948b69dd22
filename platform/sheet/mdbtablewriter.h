#pragma once

#include "platform/sheet/mdbformat.h"
#include "platform/sheet/tablewriter.h"

#include <QFile>

namespace sheet {

// A Jet 4 database holding one table named after the file (its name without the extension).
// Text columns with a width hint up to 255 are text fields of 255 characters, others memo
// fields; so that a row always fits its page, text fields from the last on become memo fields
// while the longest row could outgrow the page. Number columns are doubles (a Decimal or a
// decimal text is converted), date columns date/time fields from "yyyy-MM-dd" texts with an
// optional "HH:mm" or "HH:mm:ss" time ("/" also separates the date). A text too long for its
// field, or a value a number or date column cannot take, fails the table with a message
// naming the row and column.
class MdbTableWriter : public TableWriter
{
public:
    explicit MdbTableWriter(QString fileName);
    ~MdbTableWriter() override;

protected:
    bool open(const QString &temporaryPath) override;
    bool writeRow(const Row &cells) override;
    bool close() override;
    void discard() override;

private:
    std::optional<QByteArray> field(int column, const QVariant &cell, bool *ok);
    std::optional<QByteArray> longValue(const QByteArray &value, bool *ok);
    bool writePage(std::uint32_t page, const QByteArray &bytes);
    bool flushData();
    bool flushLongValues();

    QFile m_file;
    mdb::TableDef m_table;
    std::uint32_t m_nextPage = 0;
    std::uint32_t m_dataPage = 0;
    std::uint32_t m_longPage = 0;
    std::optional<mdb::RowPage> m_data;
    std::optional<mdb::RowPage> m_long;
    QList<std::uint32_t> m_dataPages;
    std::uint32_t m_rows = 0;
};

// Table and column names a Jet database takes: at most 64 characters, no ". ! ` [ ]"
// (each becomes "_"), no leading blank, unique regardless of case; an empty title is named
// after its position.
QString mdbName(const QString &title, int position);
QStringList mdbColumnNames(const QStringList &titles);

} // namespace sheet
