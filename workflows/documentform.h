#pragma once

#include <QString>

class ClientDataSet;
class DataLineEdit;
class QGroupBox;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The pieces the document windows of this area (the early-return editor, the transfer
// viewer) build their forms from: groups of captioned controls, four to a row.
namespace documentform {

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption);
// An edit bound to a field of the dataset.
DataLineEdit *boundEdit(ClientDataSet *dataSet, const char *field);
// A captioned group with a grid layout, added to the page.
QGroupBox *group(QVBoxLayout *page, const QString &caption);
// Places a caption and its control in the group's next cell pair; answers the caption.
QLabel *addCaptioned(QWidget *groupBox, const QString &caption, QWidget *control);

} // namespace documentform
