#include "platform/dialogs/modaldepth.h"

#include <QMetaObject>

ModalDepth &ModalDepth::instance()
{
    static ModalDepth depth;
    return depth;
}

void ModalDepth::enter()
{
    ++m_depth;
}

void ModalDepth::leave()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0 || m_idlePosted)
        return;
    m_idlePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_idlePosted = false;
            if (m_depth == 0)
                emit becameIdle();
        },
        Qt::QueuedConnection);
}
