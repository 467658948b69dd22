/*
 * Writes each text change to the field and reloads on changes from the link. m_loading marks its
 * own setPlainText, and m_pending holds a refusal until focus leaves.
 */
#include "platform/widgets/datamemo.h"

DataMemo::DataMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new ControlLink(this))
{
    connect(m_link, &ControlLink::changed, this, [this] {
        m_pending = false;
        refresh();
    });
    connect(this, &QPlainTextEdit::textChanged, this, &DataMemo::edited);
}

void DataMemo::refresh()
{
    const QString text = m_link->text();
    // Equal text is left in place, which keeps the cursor where it is.
    if (text == toPlainText())
        return;
    m_loading = true;
    setPlainText(text);
    m_loading = false;
}

void DataMemo::edited()
{
    if (m_loading)
        return;
    if (!m_link->canModify()) {
        refresh(); // the plain text edit has no validator to refuse the keystroke with
        return;
    }
    m_pending = !m_link->writeText(toPlainText());
}

void DataMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_pending)
        m_link->reportError();
}
