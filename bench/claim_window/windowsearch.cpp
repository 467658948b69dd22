#include "bench/claim_window/windowsearch.h"

#include "bench/common/processortime.h"
#include "claims/claimfilterdialog.h"
#include "platform/dataset/clientdataset.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace {

const QString kCountStart = QStringLiteral("共检索到【");

Tspfilterf *shownConditionDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<Tspfilterf *>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

WindowSearch::WindowSearch(QWidget &window, ClientDataSet &claims)
    : m_window(window)
    , m_label(window.findChild<QLabel *>(QStringLiteral("Label1")))
{
    m_clock.start();
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(10);
    connect(&m_ticker, &QTimer::timeout, this, &WindowSearch::tick);
    m_ticker.start();
    m_window.installEventFilter(this);
    if (m_label)
        m_label->installEventFilter(this);
    connect(&claims, &ClientDataSet::beforeOpen, this, [this] {
        if (m_pressedAt >= 0 && m_times.queryStarted < 0)
            m_times.queryStarted = now() - m_pressedAt;
    });
    connect(&claims, &ClientDataSet::afterOpen, this, [this] {
        if (m_pressedAt >= 0 && m_times.queryLoaded < 0)
            m_times.queryLoaded = now() - m_pressedAt;
    });
}

SearchTimes WindowSearch::run(const QString &recentDays, int timeoutMs)
{
    m_times = SearchTimes();
    m_recentDays = recentDays;
    m_pressedAt = -1;
    m_labelPaintedAt = -1;
    m_finished = false;
    auto *search = m_window.findChild<QToolButton *>(QStringLiteral("ToolButton1"));
    if (!m_label || !search) {
        std::fprintf(stderr, "the window has no count label or no 检索 button\n");
        return m_times;
    }

    QEventLoop loop;
    m_loop = &loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, [this] {
        std::fprintf(stderr, "the search did not end in time\n");
        if (Tspfilterf *dialog = shownConditionDialog())
            dialog->reject();
        finish(false);
        m_loop->quit();
    });
    timeout.start(timeoutMs);
    m_lastTick = now();
    m_measuring = true;
    // 检索 runs the dialog modally; the press comes from inside its event loop.
    QTimer::singleShot(0, this, [this, search] {
        QTimer::singleShot(0, this, &WindowSearch::pressWhenShown);
        search->click();
    });
    loop.exec();
    m_loop = nullptr;
    m_measuring = false;
    return m_times;
}

void WindowSearch::pressWhenShown()
{
    Tspfilterf *dialog = shownConditionDialog();
    if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()) {
        QTimer::singleShot(1, this, &WindowSearch::pressWhenShown);
        return;
    }
    auto *days = dialog->findChild<QLineEdit *>(QStringLiteral("Edit8"));
    auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    if (!days || !confirm) {
        std::fprintf(stderr, "the condition dialog has no 近期索赔 field or no 确定 button\n");
        dialog->reject();
        finish(false);
        return;
    }
    days->setText(m_recentDays);
    m_pressedCpu = ownProcessorMs();
    m_pressedAt = now();
    confirm->click();
    m_times.accepted = now() - m_pressedAt;
    if (dialog->isVisible()) {
        // 确定 reported an error and left the dialog open for another try.
        dialog->reject();
        finish(false);
    }
}

bool WindowSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pressedAt < 0 || m_finished)
        return QObject::eventFilter(watched, event);
    if (watched == m_label && event->type() == QEvent::Paint
        && m_label->text().startsWith(kCountStart) && m_labelPaintedAt < 0) {
        m_labelPaintedAt = now();
        m_times.countText = m_label->text();
    } else if (watched == &m_window && event->type() == QEvent::UpdateRequest) {
        // The window paints its changed widgets and hands the picture to the screen here:
        // done by hand, so the time is taken when the picture with the count is out.
        static_cast<QObject &>(m_window).event(event);
        if (m_labelPaintedAt >= 0) {
            m_times.shown = now() - m_pressedAt;
            m_times.shownByFlush = true;
            finish(true);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void WindowSearch::tick()
{
    const double at = now();
    if (m_measuring)
        m_times.longestGap = std::max(m_times.longestGap, at - m_lastTick);
    m_lastTick = at;
    if (!m_finished && m_labelPaintedAt >= 0) {
        // The label was painted outside a repaint of the whole window.
        m_times.shown = m_labelPaintedAt - m_pressedAt;
        finish(true);
    }
    // The run ends at a tick after the count is out, so the gap of the block is counted.
    if (m_finished && m_loop)
        m_loop->quit();
}

void WindowSearch::finish(bool ok)
{
    if (m_finished)
        return;
    m_finished = true;
    m_times.ok = ok;
    if (ok)
        m_times.cpuShown = ownProcessorMs() - m_pressedCpu;
}
