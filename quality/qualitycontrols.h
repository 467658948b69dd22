#pragma once

#include <QByteArray>
#include <QList>

class ClientDataSet;
class QString;
class QWidget;

// What the claim application and market-quality report windows share.

// Editable controls are white, read-only ones the classic desktop's scroll-bar grey.
void setEditorColour(QWidget *editor, bool editable);

// The dataset's current row is being changed or entered.
bool isEditing(const ClientDataSet &dataSet);

// The picture fields pic, pic1 ... pic7 of the dataset's current row, in frame order;
// empty for a closed or empty dataset.
QList<QByteArray> storedPictures(const ClientDataSet &pictures);

// Stamps the supplier's opinion on the reports' current row and applies the dataset's
// changes: bjcclr the operator's name when no handler is typed, bjcclrq the date and, when
// a time is given, bjcclsj the time of the handling. False when the row cannot be posted or
// the server refuses a change (the data module has shown why); a refused change stays for
// a retry.
bool applySupplierOpinion(
    ClientDataSet &reports, const QString &typedHandler, const QString &date, const QString &time);

// "保存成功！" (information) or "保存失败！" (warning), titled 提示.
void showSaveResult(bool saved);
