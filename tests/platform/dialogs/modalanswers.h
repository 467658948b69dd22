#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the real modal widgets that a test opens, from inside their own event loops:
// each handler queued with then() gets the next modal widget that appears and closes it
// (it may open a nested one, which the next handler gets). A modal that no handler was
// queued for, or that a handler left open, is closed and fails the test, so nothing waits.
class ModalAnswers : public QObject
{
public:
    using Handler = std::function<void(QWidget *)>;

    ModalAnswers();
    ~ModalAnswers() override;

    ModalAnswers &then(Handler handler);
    int handledCount() const { return m_handled; }

private:
    void poll();
    void handle(QPointer<QWidget> modal, Handler handler);

    QTimer m_timer;
    QList<Handler> m_handlers;
    QList<QPointer<QWidget>> m_busy;
    int m_handled = 0;
};
