#include "claims/fieldchains.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

FieldChains::FieldChains(QObject *parent)
    : QObject(parent)
{ }

QObject *FieldChains::watch(QWidget *widget)
{
    QObject *watched = widget;
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->lineEdit())
        watched = combo->lineEdit();
    watched->installEventFilter(this);
    return watched;
}

void FieldChains::chain(QWidget *from, QWidget *to)
{
    m_enterNext.insert(watch(from), to);
}

void FieldChains::clearsOnDoubleClick(QWidget *source, QLineEdit *target)
{
    m_doubleClickClears.insert(watch(source), target);
}

void FieldChains::fillsOnClick(QLineEdit *field, std::function<QString()> text)
{
    m_clickFills.insert(watch(field), std::move(text));
}

bool FieldChains::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        if (QWidget *next = m_enterNext.value(watched)) {
            next->setFocus();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (QLineEdit *target = m_doubleClickClears.value(watched)) {
            target->clear();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (const auto fill = m_clickFills.value(watched))
            static_cast<QLineEdit *>(watched)->setText(fill());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
