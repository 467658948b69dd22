#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

// The keyboard and mouse rules of the condition dialogs' fields: Enter in one field moves the
// focus to the next, a double click clears a field (its own or another one), and a click into
// a field can fill it. A combo box is watched through its line edit.
class FieldChains : public QObject
{
    Q_OBJECT

public:
    explicit FieldChains(QObject *parent);

    void chain(QWidget *from, QWidget *to);
    void clearsOnDoubleClick(QWidget *source, QLineEdit *target);
    // The text the click writes is asked for at the click.
    void fillsOnClick(QLineEdit *field, std::function<QString()> text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *watch(QWidget *widget);

    QHash<QObject *, QWidget *> m_enterNext;
    QHash<QObject *, QLineEdit *> m_doubleClickClears;
    QHash<QObject *, std::function<QString()>> m_clickFills;
};
