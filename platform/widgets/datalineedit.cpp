#include "platform/widgets/datalineedit.h"

#include "platform/dataset/field.h"

DataLineEdit::DataLineEdit(QWidget *parent)
    : InputLineEdit(parent)
    , m_link(new ControlLink(this))
{
    connect(m_link, &ControlLink::changed, this, [this] {
        m_pending = false;
        refresh();
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The validator refuses such typing, but Qt lets a change through when the text
        // before it was one the validator had refused (as the empty text of a closed
        // dataset is).
        if (!m_link->canModify())
            return refresh();
        m_pending = !m_link->writeText(text);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_pending)
            m_link->reportError();
    });
}

int DataLineEdit::effectiveMaxBytes() const
{
    if (maxBytes() > 0)
        return maxBytes();
    const Field *field = m_link->field();
    return field && field->type() == FieldType::String ? field->size() : 0;
}

void DataLineEdit::refresh()
{
    const QString shown = hasFocus() ? m_link->text() : m_link->displayText();
    if (shown != text())
        setText(shown);
}

void DataLineEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_pending)
        refresh();
    InputLineEdit::focusInEvent(event);
}

void DataLineEdit::focusOutEvent(QFocusEvent *event)
{
    InputLineEdit::focusOutEvent(event);
    if (!m_pending)
        refresh();
}
