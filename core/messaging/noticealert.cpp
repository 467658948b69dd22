#include "core/messaging/noticealert.h"

#include "ui_noticealert.h"

#include "core/connection/datamodule.h"
#include "core/messaging/noticeactions.h"
#include "core/messaging/noticecontentwindow.h"
#include "core/shell/mainwindowinterface.h"
#include "core/shell/shellstate.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

constexpr int kStartHeight = 16;
constexpr int kSlideStep = 5;
constexpr int kSlideIntervalMs = 10;
constexpr int kCornerEllipse = 4;
const QColor kAlertBackground(157, 186, 244);

// The window's outline: the top corners rounded, the bottom ones square.
QRegion alertRegion(const QSize &size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width() + 1, size.height() + kCornerEllipse),
        kCornerEllipse / 2.0, kCornerEllipse / 2.0);
    return QRegion(path.toFillPolygon().toPolygon()).intersected(QRect(QPoint(), size));
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

Ttztsf::Ttztsf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Ttztsf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    // The slide-in starts lower than the layout's minimum.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumWidth(kAlertMinimumWidth);
    m_designedHeight = height();
    setMouseTracking(true);
    // The texts, the picture and the title strip are parts of one click target.
    for (QWidget *part :
        { static_cast<QWidget *>(m_ui->Label1), static_cast<QWidget *>(m_ui->Label2),
            static_cast<QWidget *>(m_ui->Image1), static_cast<QWidget *>(m_ui->title_pnl) })
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColour(m_ui->Label1, Qt::blue);
    m_slideTimer.setInterval(kSlideIntervalMs);
    connect(&m_slideTimer, &QTimer::timeout, this, &Ttztsf::SlideTimer);
    connect(m_ui->close_btn, &QToolButton::clicked, this, &Ttztsf::CloseClick);
}

Ttztsf::~Ttztsf() = default;

QLabel *Ttztsf::Label1() const
{
    return m_ui->Label1;
}

QLabel *Ttztsf::Label2() const
{
    return m_ui->Label2;
}

QToolButton *Ttztsf::closeButton() const
{
    return m_ui->close_btn;
}

int Ttztsf::titleHeight() const
{
    return m_ui->title_pnl->geometry().bottom() + 1;
}

void Ttztsf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_slideFinished && !m_slideTimer.isActive())
        FormShow();
}

void Ttztsf::FormShow()
{
    const QRect screenArea = screen()->geometry();
    setGeometry(screenArea.width() - width() - 2, screenArea.height() - 40, width(), kStartHeight);
    // A timer instead of a loop that sleeps and lets every other event run in between.
    m_slideTimer.start();
}

void Ttztsf::SlideTimer()
{
    if (height() >= m_designedHeight) {
        finishSlide();
        return;
    }
    setGeometry(x(), y() - kSlideStep, width(), height() + kSlideStep);
}

void Ttztsf::finishSlide()
{
    m_slideTimer.stop();
    const int bottom = y() + height();
    setGeometry(x(), bottom - m_designedHeight, width(), m_designedHeight);
    QPalette background = palette();
    background.setColor(QPalette::Window, kAlertBackground);
    setPalette(background);
    setAutoFillBackground(true);
    setMask(alertRegion(size()));
    m_slideFinished = true;
}

void Ttztsf::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Ttztsf::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || m_hiddenOnce)
        return;
    m_hiddenOnce = true;
    m_slideTimer.stop();
    noticeAlertHidden();
}

void Ttztsf::closeEvent(QCloseEvent *event)
{
    if (MainWindowInterface *window = mainWindow())
        window->setTimerEnabled(ShellTimer::NoticePoll, true);
    QWidget::closeEvent(event);
    deleteLater();
}

void Ttztsf::CloseClick()
{
    close();
}

void Ttztsf::AlertClick()
{
    hide();
    try {
        ClientDataSet *notices = m_dm.cds_tzggml;
        notices::writeReceipt(m_dm, notices::currentNoticeKey(*notices));
        Tggbjf content(m_dm, notices);
        Dialogs::execModal(&content);
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
    deleteLater();
}

void Ttztsf::markHover(const QPoint &pos)
{
    const bool overText = m_ui->Label1->geometry().contains(pos)
        || m_ui->Label2->geometry().contains(pos) || m_ui->Image1->geometry().contains(pos);
    setTextColour(m_ui->Label1, overText ? Qt::red : Qt::blue);
}

void Ttztsf::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragZone = alertZoneAt(event->position().toPoint(), size(), titleHeight());
    m_dragStart = event->globalPosition().toPoint();
    m_dragGeometry = geometry();
    m_dragged = false;
}

void Ttztsf::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    markHover(pos);
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursor(alertCursor(alertZoneAt(pos, size(), titleHeight())));
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - m_dragStart;
    if (m_dragZone == AlertZone::None
        || (!m_dragged && delta.manhattanLength() < QApplication::startDragDistance()))
        return;
    m_dragged = true;
    setGeometry(draggedGeometry(m_dragZone, m_dragGeometry, delta, kStartHeight));
    if (m_slideFinished)
        setMask(alertRegion(size()));
}

void Ttztsf::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const AlertZone zone = m_dragZone;
    m_dragZone = AlertZone::None;
    if (m_dragged)
        return;
    if (zone == AlertZone::None || zone == AlertZone::Move)
        AlertClick();
}

void Ttztsf::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setTextColour(m_ui->Label1, Qt::blue);
}
