/*
 * Binds a lazily filled combo box to a field. Link changes redraw the current item or text, and
 * list activation and line-edit typing write through the link. m_loading marks the moments when
 * the box changes its own text, so that text is not taken for operator input. A refused write
 * leaves m_pending set until the next link change, and the refusal is reported on focus out.
 */
#include "platform/widgets/datacombobox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <utility>

DataComboBox::DataComboBox(QWidget *parent)
    : LazyComboBox(parent)
    , m_link(new ControlLink(this))
{
    connect(m_link, &ControlLink::changed, this, [this] {
        // A reload from the field replaces any refused text, so the pending refusal is dropped.
        m_pending = false;
        refresh();
    });
    connect(this, &QComboBox::activated, this, &DataComboBox::chosen);
    // The line edit comes and goes with the editable switch; its edits are the typing.
    connect(this, &QComboBox::editTextChanged, this, [this](const QString &text) {
        // Only operator edits leave the line edit modified; refresh clears the flag after
        // setEditText, and m_loading guards text the box changes itself.
        if (!m_loading && isEditable() && lineEdit() && lineEdit()->isModified())
            typed(text);
    });
}

void DataComboBox::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (lineEdit())
        lineEdit()->setReadOnly(readOnly);
}

void DataComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly)
        return event->ignore();
    LazyComboBox::keyPressEvent(event);
}

void DataComboBox::wheelEvent(QWheelEvent *event)
{
    if (m_readOnly)
        return event->ignore();
    LazyComboBox::wheelEvent(event);
}

void DataComboBox::showPopup()
{
    if (m_readOnly)
        return;
    // Emptying the list on a refill changes the text, which is no typing of the operator.
    const bool loading = std::exchange(m_loading, true);
    LazyComboBox::showPopup();
    m_loading = loading;
}

void DataComboBox::refresh()
{
    const bool loading = std::exchange(m_loading, true);
    const QString text = m_link->text();
    if (isEditable()) {
        // findText gives -1 when no item matches, which clears the selection; the edit text is
        // then set explicitly so a value outside the list still shows.
        setCurrentIndex(findText(text, Qt::MatchExactly));
        setEditText(text);
        if (lineEdit())
            lineEdit()->setModified(false);
    } else {
        setCurrentIndex(findText(text, Qt::MatchExactly));
    }
    m_loading = loading;
}

void DataComboBox::typed(const QString &text)
{
    if (m_readOnly || !m_link->canModify()) {
        refresh();
        return;
    }
    m_pending = !m_link->writeText(text);
}

void DataComboBox::chosen(int index)
{
    if (m_loading)
        return;
    if (m_readOnly || !m_link->canModify()) {
        refresh();
        return;
    }
    m_pending = !m_link->writeText(itemText(index));
    if (m_pending)
        m_link->reportError();
}

void DataComboBox::focusOutEvent(QFocusEvent *event)
{
    LazyComboBox::focusOutEvent(event);
    if (m_pending)
        m_link->reportError();
}
