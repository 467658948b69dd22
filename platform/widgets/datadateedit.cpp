/*
 * Maps a field to a date edit both ways. refresh takes a date-time field's date or parses
 * eight-digit text, and shows the minimum date (blank) when neither gives a valid date. Operator
 * changes write back a midnight date-time or formatted text, and the minimum date writes an empty
 * value.
 */
#include "platform/widgets/datadateedit.h"

#include "platform/dataset/field.h"

#include <utility>

namespace {
const QString storedFormat = QStringLiteral("yyyyMMdd");
} // namespace

DataDateEdit::DataDateEdit(QWidget *parent)
    : QDateEdit(parent)
    , m_link(new ControlLink(this))
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setSpecialValueText(QStringLiteral(" ")); // shown at the minimum date: no date
    // Starts blank before any field is bound.
    setDate(minimumDate());
    connect(m_link, &ControlLink::changed, this, &DataDateEdit::refresh);
    connect(this, &QDateEdit::dateChanged, this, &DataDateEdit::changedByOperator);
}

void DataDateEdit::refresh()
{
    QDate date;
    if (const Field *field = m_link->field()) {
        if (field->type() == FieldType::DateTime)
            date = field->value().toDateTime().date();
        else
            date = QDate::fromString(m_link->text().trimmed(), storedFormat);
    }
    // Suppresses changedByOperator for the setDate below, which would otherwise write the loaded
    // value straight back.
    const bool loading = std::exchange(m_loading, true);
    setDate(date.isValid() ? date : minimumDate());
    m_loading = loading;
}

void DataDateEdit::changedByOperator(QDate date)
{
    if (m_loading)
        return;
    const Field *field = m_link->field();
    if (!field || !m_link->canModify()) {
        refresh();
        return;
    }
    const bool none = date == minimumDate();
    const bool written = field->type() == FieldType::DateTime
        ? m_link->writeValue(none ? QVariant() : QVariant(QDateTime(date, QTime(0, 0))))
        : m_link->writeText(none ? QString() : date.toString(storedFormat));
    if (!written) {
        m_link->reportError();
        refresh();
    }
}
