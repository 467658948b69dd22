#pragma once

#include "core/messaging/noticealertzones.h"

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;
class Tdm;

namespace Ui {
class Ttztsf;
}

// The slide-in notice alert: a borderless window on top of the others at the bottom right
// of the screen that tells the operator a notice is waiting. The main window's notice timer
// makes it with its two texts and shows it; it grows from a thin strip to its designed
// height with its bottom edge fixed. A click opens the current notice of cds_tzggml
// (writing its receipt); hiding it lets the notice timer look for notices again and the
// message timer run again. A hidden alert is never shown again: it frees itself.
class Ttztsf : public QWidget
{
    Q_OBJECT

public:
    explicit Ttztsf(Tdm &dm, QWidget *parent = nullptr);
    ~Ttztsf() override;

    QLabel *Label1() const;
    QLabel *Label2() const;
    QToolButton *closeButton() const;

    int designedHeight() const { return m_designedHeight; }
    // True once the slide-in has reached the designed height.
    bool slideFinished() const { return m_slideFinished; }

public slots:
    void FormShow();
    void SlideTimer();
    // A click on the texts, the picture, the title strip or the background.
    void AlertClick();
    void CloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void finishSlide();
    void markHover(const QPoint &pos);
    int titleHeight() const;

    std::unique_ptr<Ui::Ttztsf> m_ui;
    Tdm &m_dm;
    int m_designedHeight = 0;
    bool m_slideFinished = false;
    bool m_hiddenOnce = false;
    QTimer m_slideTimer;
    // The drag under way: where it began and in which zone.
    AlertZone m_dragZone = AlertZone::None;
    QPoint m_dragStart;
    QRect m_dragGeometry;
    bool m_dragged = false;
};
