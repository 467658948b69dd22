#include "platform/widgets/wheeltranslation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace {

constexpr int angleStep = 120;

class WheelToArrows : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta == 0)
            return true;
        if ((delta > 0) != (m_pending > 0))
            m_pending = 0; // a turn the other way starts afresh
        m_pending += delta;
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = qobject_cast<QWidget *>(watched);
        while (m_pending >= angleStep || m_pending <= -angleStep) {
            const bool up = m_pending > 0;
            m_pending += up ? -angleStep : angleStep;
            if (!target)
                continue;
            const int key = up ? Qt::Key_Up : Qt::Key_Down;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QPointer<QWidget> alive(target);
            QApplication::sendEvent(target, &press);
            if (alive)
                QApplication::sendEvent(target, &release);
            if (!alive)
                target = nullptr;
        }
        return true;
    }

private:
    int m_pending = 0;
};

int g_users = 0;
QPointer<WheelToArrows> g_filter;

} // namespace

WheelTranslation::WheelTranslation()
{
    if (g_users++ == 0 && qApp) {
        g_filter = new WheelToArrows(qApp);
        qApp->installEventFilter(g_filter);
    }
}

WheelTranslation::~WheelTranslation()
{
    if (--g_users == 0)
        delete g_filter; // deleting an event filter also removes it
}

int WheelTranslation::useCount()
{
    return g_users;
}

bool WheelTranslation::isInstalled()
{
    return !g_filter.isNull();
}
