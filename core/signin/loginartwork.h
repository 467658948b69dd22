#pragma once

#include <QAbstractButton>
#include <QWidget>

// The sign-in window's pictures, drawn rather than shipped: the background with the captions
// of the three fields, and the sign-in and cancel buttons in a normal and a highlighted look.
namespace signin {

inline constexpr int kLoginWidth = 480;
inline constexpr int kLoginHeight = 300;

// The background picture (Image1). Pressing on it drags the window, or sizes it from the
// top-left corner, the top-right corner or the top edge when pressed near those edges; moving
// the mouse over it tells the window to drop the highlighted buttons.
class LoginBackground : public QWidget
{
    Q_OBJECT

public:
    explicit LoginBackground(QWidget *parent = nullptr);

    // Which edges a press at the position sizes from; none: the press drags the window.
    static Qt::Edges resizeEdges(const QPoint &position, const QSize &size);

signals:
    void mouseMovedOver();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};

// A picture button; the highlighted twin shares its place and shows while the mouse is on it.
class LoginButton : public QAbstractButton
{
    Q_OBJECT

public:
    LoginButton(const QString &caption, bool highlighted, QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 96, 34 }; }

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    bool m_highlighted;
};

} // namespace signin
