#pragma once

#include "platform/widgets/controllink.h"

#include <QImage>
#include <QWidget>

// A picture from a blob field, or from a file when it is not bound. Bytes that hold no
// picture (an empty field, a mark text) show nothing. Stretched, the picture fills the box;
// otherwise it shows at its own size from the top-left corner.
class DataPictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit DataPictureBox(QWidget *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName)
    {
        m_link->bind(dataSet, fieldName);
    }
    ControlLink *link() const { return m_link; }

    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }
    const QImage &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }

    // Bound: writes the bytes to the field (false when it refuses); unbound: shows them.
    bool setPictureData(const QByteArray &bytes);
    // The same with a file's bytes; false when the file cannot be read.
    bool loadFile(const QString &path);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void showBytes(const QByteArray &bytes);

    ControlLink *m_link;
    QImage m_picture;
    bool m_stretch = false;
};
