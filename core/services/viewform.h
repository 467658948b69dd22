#pragma once

#include <QDialog>
#include <QPixmap>

#include <memory>

class QLabel;
class QScrollArea;

namespace Ui {
class Tviewform;
}

// The actual-size picture viewer "图片浏览": a scroll box filling the window with the
// picture centred in it, scroll bars appearing when the picture is larger than the window.
// It has no behaviour of its own; the caller assigns the picture and shows it modally.
class Tviewform : public QDialog
{
    Q_OBJECT

public:
    explicit Tviewform(QWidget *parent = nullptr);
    ~Tviewform() override;

    // Puts the picture into the image at its own size; the scroll ranges follow it.
    void setPicture(const QPixmap &picture);

    QScrollArea *ScrollBox1() const;
    QLabel *Image1() const;

private:
    std::unique_ptr<Ui::Tviewform> m_ui;
};

// Creates the viewer, assigns the picture and shows it modally through Dialogs.
void showPictureAtActualSize(const QPixmap &picture, QWidget *parent = nullptr);
