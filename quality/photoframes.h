#pragma once

#include <QByteArray>
#include <QImage>
#include <QScrollArea>
#include <QVector>

class QLabel;
class QMenu;

// The eight photo frames of the report photo windows: 464 x 326 pixels each, two columns
// and four rows in a scrolling area, every picture stretched to its frame. Frames 1 to 4
// have the pop-up menu "另存为... ...", which saves the frame's picture in its own format.
class PhotoFrames : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kFrames = 8;
    static constexpr int kMenuFrames = 4;

    explicit PhotoFrames(QWidget *parent = nullptr);

    // Frame n (1-based), named "Image<n>".
    QLabel *frame(int number) const;
    bool holdsPicture(int number) const;
    QImage picture(int number) const;
    // The frame's menu; nullptr for frames 5 to 8.
    QMenu *menu(int number) const;

    void clear();
    // bytes: the picture's file bytes when the save should write them as they are.
    void setPicture(int number, const QImage &image, const QByteArray &bytes);

public slots:
    // "另存为... ...": a save dialog for the JPG picture of frame n; nothing for an empty
    // frame or a cancelled dialog. A file that cannot be written throws.
    void SaveAsJPG(int number);

private:
    QVector<QLabel *> m_frames;
    QVector<QMenu *> m_menus;
    QVector<QImage> m_pictures;
    QVector<QByteArray> m_bytes;
};
