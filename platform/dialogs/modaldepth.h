#pragma once

#include <QObject>

// How many Dialogs boxes and modal windows are open right now, real or scripted. A timer
// whose tick must wait while a modal box is open checks depth() and, when it had to skip,
// runs its tick on becameIdle().
class ModalDepth : public QObject
{
    Q_OBJECT

public:
    static ModalDepth &instance();

    int depth() const { return m_depth; }
    bool isIdle() const { return m_depth == 0; }

signals:
    // Sent from the event loop after the last open modal closed, so the deferred work runs
    // once the code that opened the modal has finished with its answer. Not sent when
    // another modal opened in the meantime.
    void becameIdle();

private:
    friend class ModalScope;
    ModalDepth() = default;
    void enter();
    void leave();

    int m_depth = 0;
    bool m_idlePosted = false;
};

// Counts one modal for as long as it lives.
class ModalScope
{
public:
    ModalScope() { ModalDepth::instance().enter(); }
    ~ModalScope() { ModalDepth::instance().leave(); }
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};
