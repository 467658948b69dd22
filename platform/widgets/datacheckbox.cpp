/*
 * Mirrors a field's two stored texts in a check box: link changes recompute the check, and an
 * operator click writes the matching text.
 */
#include "platform/widgets/datacheckbox.h"

DataCheckBox::DataCheckBox(QWidget *parent)
    : DataCheckBox(QString(), parent)
{ }

DataCheckBox::DataCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
    , m_link(new ControlLink(this))
{
    connect(m_link, &ControlLink::changed, this, &DataCheckBox::refresh);
    connect(this, &QAbstractButton::clicked, this, &DataCheckBox::clickedByOperator);
}

void DataCheckBox::setValues(const QString &checked, const QString &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    refresh();
}

void DataCheckBox::refresh()
{
    setChecked(m_link->field() && m_link->valueText() == m_checked);
}

void DataCheckBox::clickedByOperator(bool checked)
{
    if (!m_link->writeText(checked ? m_checked : m_unchecked)) {
        // A field that cannot change refuses silently; only a refusal while the field can change
        // is reported.
        if (m_link->canModify())
            m_link->reportError();
        // Puts the box back to what the field holds, undoing the click.
        refresh();
    }
}
