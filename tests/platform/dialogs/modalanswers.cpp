#include "tests/platform/dialogs/modalanswers.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

void closeModal(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

ModalAnswers::ModalAnswers()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
    m_timer.start();
}

ModalAnswers::~ModalAnswers()
{
    m_timer.stop();
    if (!m_handlers.isEmpty())
        ADD_FAILURE() << m_handlers.size() << " expected modal widget(s) never appeared";
}

ModalAnswers &ModalAnswers::then(Handler handler)
{
    m_handlers.append(std::move(handler));
    return *this;
}

void ModalAnswers::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_busy.contains(modal))
        return;
    m_busy.append(modal);
    Handler handler;
    if (!m_handlers.isEmpty())
        handler = m_handlers.takeFirst();
    // Handled from a posted call, not inside this timer's tick, so that this timer keeps
    // polling while the handler runs a nested modal.
    QMetaObject::invokeMethod(
        this, [this, guard = QPointer<QWidget>(modal), handler] { handle(guard, handler); },
        Qt::QueuedConnection);
}

void ModalAnswers::handle(QPointer<QWidget> modal, Handler handler)
{
    if (!modal)
        return;
    if (!handler) {
        ADD_FAILURE() << "unexpected modal widget " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\"";
        closeModal(modal);
        return;
    }
    ++m_handled;
    handler(modal);
    if (modal && modal->isVisible()) {
        ADD_FAILURE() << "the test left the modal widget \"" << modal->windowTitle().toStdString()
                      << "\" open";
        closeModal(modal);
    }
    m_busy.removeAll(modal);
}
