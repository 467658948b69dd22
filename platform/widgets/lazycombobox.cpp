#include "platform/widgets/lazycombobox.h"

#include "platform/dialogs/errorroute.h"

LazyComboBox::LazyComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert); // Enter never adds the typed text to the list
}

void LazyComboBox::setFiller(Filler filler, FillMode mode)
{
    m_filler = std::move(filler);
    m_mode = mode;
}

bool LazyComboBox::fill()
{
    if (!m_filler || (m_mode == FillMode::WhileEmpty && count() > 0))
        return true;
    QStringList items;
    // Called from a mouse or key event: nothing may escape into the event loop.
    try {
        items = m_filler();
    } catch (...) {
        ErrorRoute::report(std::current_exception());
        return false;
    }
    // Refilling empties text and choice; a first fill keeps what was typed, and adding to
    // an empty list must not choose its first item.
    const QString typed = m_mode == FillMode::WhileEmpty ? currentText() : QString();
    clear();
    addItems(items);
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(typed);
    afterFill();
    emit filled();
    return true;
}

void LazyComboBox::showPopup()
{
    if (fill())
        QComboBox::showPopup();
}
