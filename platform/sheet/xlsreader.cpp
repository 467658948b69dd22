#include "platform/sheet/xlsreader.h"

#include <QDir>
#include <QFile>

#include <freexl.h>

namespace sheet {

XlsReader::~XlsReader()
{
    close();
}

bool XlsReader::failed(const QString &what, int code)
{
    m_error = QStringLiteral("无法读取Excel文档【%1】：%2（%3）")
                  .arg(QDir::toNativeSeparators(m_path), what)
                  .arg(code);
    return false;
}

bool XlsReader::open(const QString &path)
{
    close();
    m_path = path;
    m_error.clear();
    const int opened = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    // The library can report success without a handle for a stream it could not parse.
    if (opened != FREEXL_OK || !m_handle) {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        return failed(QStringLiteral("不是可读的Excel文档"), opened);
    }
    unsigned int sheets = 0;
    const int info = freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (info != FREEXL_OK) {
        close();
        return failed(QStringLiteral("无法读取工作表"), info);
    }
    for (unsigned int i = 0; i < sheets; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            name = nullptr;
        m_sheetNames.append(name ? QString::fromUtf8(name) : QString());
    }
    return true;
}

void XlsReader::close()
{
    if (m_handle)
        freexl_close(m_handle);
    m_handle = nullptr;
    m_sheetNames.clear();
}

QList<Row> XlsReader::readSheet(int index)
{
    QList<Row> rows;
    m_error.clear();
    if (!m_handle || index < 0 || index >= m_sheetNames.size()) {
        m_error = QStringLiteral("没有第%1个工作表").arg(index + 1);
        return rows;
    }
    int code = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(m_handle, &rowCount, &columnCount);
    if (code != FREEXL_OK) {
        failed(QStringLiteral("无法读取工作表"), code);
        return rows;
    }
    rows.reserve(rowCount);
    for (unsigned int r = 0; r < rowCount; ++r) {
        Row row;
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            code = freexl_get_cell_value(m_handle, r, c, &value);
            if (code != FREEXL_OK) {
                failed(QStringLiteral("无法读取单元格"), code);
                return {};
            }
            switch (value.type) {
            case FREEXL_CELL_INT:
                row.append(double(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                row.append(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                row.append(QString::fromUtf8(value.value.text_value));
                break;
            default:
                row.append(QVariant());
                break;
            }
        }
        rows.append(row);
    }
    return rows;
}

} // namespace sheet
