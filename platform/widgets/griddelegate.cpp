#include "platform/widgets/griddelegate.h"

#include "platform/dataset/field.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/inputlineedit.h"
#include "platform/widgets/maskedlineedit.h"

#include <QApplication>
#include <QMetaProperty>
#include <QPainter>

GridDelegate::GridDelegate(DataGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{ }

void GridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const bool selected = cell.state & QStyle::State_Selected;
    const CellLook look = m_grid->cellLook(index.row(), index.column(), selected);

    cell.font = look.font;
    cell.fontMetrics = QFontMetrics(look.font);
    cell.displayAlignment = look.alignment;
    if (look.color.isValid())
        cell.palette.setColor(QPalette::Text, look.color);
    if (look.background.isValid())
        cell.backgroundBrush = look.background;
    cell.text = look.textOffset ? QString() : look.text;
    if (!cell.text.isEmpty())
        cell.features |= QStyleOptionViewItem::HasDisplay;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    if (!look.textOffset || look.text.isEmpty())
        return;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(look.font);
    QColor colour = look.color;
    if (!colour.isValid())
        colour = cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(colour);
    const QRect area(option.rect.topLeft() + *look.textOffset, option.rect.bottomRight());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, look.text);
    painter->restore();
}

QWidget *GridDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Field *field = m_grid->fieldAt(index.column());
    if (field && !field->editMask().isEmpty())
        return new MaskedLineEdit(field->editMask().text(), parent);
    if (field && field->type() == FieldType::String) {
        auto *edit = new InputLineEdit(parent);
        edit->setMaxBytes(field->size());
        edit->setFrame(false);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *masked = qobject_cast<MaskedLineEdit *>(editor))
        masked->setStoredText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString value;
    if (auto *masked = qobject_cast<MaskedLineEdit *>(editor))
        value = masked->storedText();
    else
        value = editor->property(editor->metaObject()->userProperty().name()).toString();
    // Leaving an editor untouched must not put the dataset in Edit.
    if (value == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, value, Qt::EditRole);
}
