#include "workflows/documentform.h"

#include "platform/widgets/datalineedit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace documentform {

QVBoxLayout *scrolledPage(QWidget *window, QVBoxLayout *layout)
{
    auto *scroll = new QScrollArea(window);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    auto *page = new QVBoxLayout(content);
    scroll->setWidget(content);
    layout->addWidget(scroll);
    return page;
}

QHBoxLayout *addTitleRow(QVBoxLayout *page, const QString &title, QLabel *state)
{
    auto *caption = new QLabel(title);
    QFont big = caption->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    caption->setFont(big);
    state->setStyleSheet(QStringLiteral("color: red"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(caption);
    row->addSpacing(20);
    row->addWidget(state);
    page->addLayout(row);
    return row;
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    return button;
}

DataLineEdit *boundEdit(ClientDataSet *dataSet, const char *field)
{
    auto *control = new DataLineEdit;
    control->bind(dataSet, QString::fromLatin1(field));
    return control;
}

QGroupBox *group(QVBoxLayout *page, const QString &caption)
{
    auto *box = new QGroupBox(caption);
    box->setLayout(new QGridLayout);
    page->addWidget(box);
    return box;
}

QLabel *addCaptioned(QWidget *groupBox, const QString &caption, QWidget *control)
{
    auto *grid = static_cast<QGridLayout *>(groupBox->layout());
    const int index = grid->count() / 2;
    const int row = index / 4;
    const int column = (index % 4) * 2;
    auto *label = new QLabel(caption, groupBox);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
    return label;
}

} // namespace documentform
