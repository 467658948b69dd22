#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// The rows a report reads. The engine sees data only through this interface, so that any
// dataset, model or plain table can feed it through a small adapter.
namespace report {

class RowSource
{
public:
    virtual ~RowSource() = default;

    virtual int rowCount() const = 0;
    // The row that bands outside the detail iteration read (a report of "the current
    // claim"); -1 when there is none.
    virtual int currentRow() const = 0;
    // An unknown field gives an invalid QVariant, printed as empty text.
    virtual QVariant value(int row, const QString &field) const = 0;
};

// Rows held in memory: field names and one value list per row. Field names compare
// case-insensitively, as the datasets' do.
class TableRowSource : public RowSource
{
public:
    TableRowSource() = default;
    explicit TableRowSource(QStringList fields, QList<QVariantList> rows = {});

    void setFields(const QStringList &fields) { m_fields = fields; }
    void addRow(const QVariantList &values) { m_rows.append(values); }
    void setCurrentRow(int row) { m_current = row; }

    int rowCount() const override { return int(m_rows.size()); }
    int currentRow() const override;
    QVariant value(int row, const QString &field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_current = 0;
};

} // namespace report
