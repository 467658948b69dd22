#include "platform/widgets/datapicturebox.h"

#include "platform/dataset/field.h"

#include <QFile>
#include <QPainter>

DataPictureBox::DataPictureBox(QWidget *parent)
    : QWidget(parent)
    , m_link(new ControlLink(this))
{
    connect(m_link, &ControlLink::changed, this, &DataPictureBox::refresh);
}

void DataPictureBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void DataPictureBox::refresh()
{
    const Field *field = m_link->field();
    showBytes(field ? field->asBytes() : QByteArray());
}

void DataPictureBox::showBytes(const QByteArray &bytes)
{
    m_picture = QImage::fromData(bytes);
    updateGeometry();
    update();
}

bool DataPictureBox::setPictureData(const QByteArray &bytes)
{
    if (!m_link->isBound()) {
        showBytes(bytes);
        return true;
    }
    if (!m_link->writeValue(bytes))
        return false;
    refresh(); // the link does not tell a control of its own writes
    return true;
}

bool DataPictureBox::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return setPictureData(file.readAll());
}

QSize DataPictureBox::sizeHint() const
{
    return m_picture.isNull() || m_stretch ? QWidget::sizeHint() : m_picture.size();
}

void DataPictureBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_stretch)
        painter.drawImage(rect(), m_picture);
    else
        painter.drawImage(QPoint(0, 0), m_picture);
}
