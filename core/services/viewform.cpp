#include "core/services/viewform.h"

#include "ui_viewform.h"

#include "platform/dialogs/dialogs.h"

#include <QGuiApplication>
#include <QScreen>

Tviewform::Tviewform(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::Tviewform>())
{
    m_ui->setupUi(this);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

Tviewform::~Tviewform() = default;

void Tviewform::setPicture(const QPixmap &picture)
{
    m_ui->Image1->setPixmap(picture);
    // The image may grow beyond the box but never shrink below the picture, so the box
    // scrolls over the picture's full width and height.
    m_ui->Image1->setMinimumSize(picture.size());
}

QScrollArea *Tviewform::ScrollBox1() const
{
    return m_ui->ScrollBox1;
}

QLabel *Tviewform::Image1() const
{
    return m_ui->Image1;
}

void showPictureAtActualSize(const QPixmap &picture, QWidget *parent)
{
    Tviewform viewform(parent);
    viewform.setPicture(picture);
    Dialogs::execModal(&viewform);
}
