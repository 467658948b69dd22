#include "quality/qualitycontrols.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

void setEditorColour(QWidget *editor, bool editable)
{
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, editable ? QColor(255, 255, 255) : QColor(200, 200, 200));
    editor->setPalette(palette);
}

QList<QByteArray> storedPictures(const ClientDataSet &pictures)
{
    QList<QByteArray> blobs;
    if (!pictures.isActive() || pictures.isEmpty())
        return blobs;
    for (int n = 0; n < 8; ++n) {
        const Field *field
            = pictures.findField(n == 0 ? QStringLiteral("pic") : QStringLiteral("pic%1").arg(n));
        blobs << (field ? field->asBytes() : QByteArray());
    }
    return blobs;
}

void showNoPhotos()
{
    MessageRequest request;
    request.title = QStringLiteral("信息");
    request.text = QStringLiteral("此报告中没有照片！");
    request.icon = DialogIcon::Information;
    request.modality = Modality::System;
    Dialogs::message(request);
}
