/*
 * Shows the bound field's display text, reloaded on each link change.
 */
#include "platform/widgets/datalabel.h"

DataLabel::DataLabel(QWidget *parent)
    : QLabel(parent)
    , m_link(new ControlLink(this))
{
    setTextFormat(Qt::PlainText);
    connect(m_link, &ControlLink::changed, this, [this] { setText(m_link->displayText()); });
}
