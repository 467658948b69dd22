#include "platform/report/rowsource.h"

namespace report {

TableRowSource::TableRowSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields))
    , m_rows(std::move(rows))
{ }

int TableRowSource::currentRow() const
{
    return m_current >= 0 && m_current < m_rows.size() ? m_current : -1;
}

QVariant TableRowSource::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    qsizetype column = -1;
    for (qsizetype i = 0; i < m_fields.size() && column < 0; ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            column = i;
    const QVariantList &values = m_rows.at(row);
    return column >= 0 && column < values.size() ? values.at(column) : QVariant();
}

} // namespace report
