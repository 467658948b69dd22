#include "platform/widgets/datamaskededit.h"

#include "platform/dataset/field.h"

DataMaskedEdit::DataMaskedEdit(QWidget *parent)
    : MaskedLineEdit(parent)
    , m_link(new ControlLink(this))
{
    connect(m_link, &ControlLink::changed, this, [this] {
        m_pending = false;
        refresh();
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_link->canModify())
            return refresh(); // see DataLineEdit
        m_pending = !m_link->writeText(storedText());
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_pending)
            m_link->reportError();
    });
}

void DataMaskedEdit::setOwnMask(const QString &editMask)
{
    m_ownMask = editMask;
    refresh();
}

void DataMaskedEdit::refresh()
{
    // A window may give the field its mask only after opening, so it is looked up each time.
    QString maskText = m_ownMask;
    if (maskText.isEmpty())
        if (const Field *field = m_link->field())
            maskText = field->editMask().text();
    if (maskText != editMask())
        setEditMask(maskText);
    setStoredText(m_link->text());
}
