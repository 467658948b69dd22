#pragma once

#include "platform/sheet/table.h"

#include <QStringList>

namespace sheet {

// Reads the cells of an Excel 97-2003 workbook (.xls). A cell comes back as a QString
// (texts, and dates and times as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "HH:MM:SS"), a
// double (numbers) or a null QVariant (empty). Every row has the sheet's column count.
class XlsReader
{
public:
    XlsReader() = default;
    ~XlsReader();
    XlsReader(const XlsReader &) = delete;
    XlsReader &operator=(const XlsReader &) = delete;

    bool open(const QString &path);
    void close();
    QStringList sheetNames() const { return m_sheetNames; }
    // The rows of one sheet from its first row; on failure an empty list and errorString().
    QList<Row> readSheet(int index);
    QString errorString() const { return m_error; }

private:
    bool failed(const QString &what, int code);

    const void *m_handle = nullptr;
    QString m_path;
    QStringList m_sheetNames;
    QString m_error;
};

} // namespace sheet
