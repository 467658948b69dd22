#pragma once

#include <QString>

class ClientDataSet;
class DataLineEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The pieces the document windows of this area (the early-return editor, the transfer
// viewer) build their forms from: groups of captioned controls, four to a row.
namespace documentform {

// The scrolled page under the toolbar that the groups go on.
QVBoxLayout *scrolledPage(QWidget *window, QVBoxLayout *layout);
// The page's first row: the title in large bold type and the red state label beside it,
// centred; answers the row, where a window may add more labels after the state.
QHBoxLayout *addTitleRow(QVBoxLayout *page, const QString &title, QLabel *state);

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption);
// An edit bound to a field of the dataset.
DataLineEdit *boundEdit(ClientDataSet *dataSet, const char *field);
// A captioned group with a grid layout, added to the page.
QGroupBox *group(QVBoxLayout *page, const QString &caption);
// Places a caption and its control in the group's next cell pair; answers the caption.
QLabel *addCaptioned(QWidget *groupBox, const QString &caption, QWidget *control);

} // namespace documentform
