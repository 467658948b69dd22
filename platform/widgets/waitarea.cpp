#include "platform/widgets/waitarea.h"

#include <QApplication>
#include <QPainter>

WaitArea::WaitArea(QWidget *parent)
    : QWidget(parent)
{ }

void WaitArea::showText(const QString &text)
{
    m_text = text;
    repaint();
}

QSize WaitArea::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(waittext::searching) + 40,
        fontMetrics().height() + 10 };
}

void WaitArea::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(20, 5), size()), Qt::AlignLeft | Qt::AlignTop, m_text);
}

WaitNotice::WaitNotice(WaitArea *area, const QString &text)
    : m_area(area)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_area)
        m_area->showText(text);
}

WaitNotice::~WaitNotice()
{
    if (m_area)
        m_area->clear();
    QApplication::restoreOverrideCursor();
}
