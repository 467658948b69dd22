#pragma once

#include <QByteArray>
#include <QList>

class ClientDataSet;
class QWidget;

// What the claim application and market-quality report windows share.

// Editable controls are white, read-only ones the classic desktop's scroll-bar grey.
void setEditorColour(QWidget *editor, bool editable);

// The picture fields pic, pic1 ... pic7 of the dataset's current row, in frame order;
// empty for a closed or empty dataset.
QList<QByteArray> storedPictures(const ClientDataSet &pictures);

// "此报告中没有照片！" (信息, system-modal).
void showNoPhotos();
