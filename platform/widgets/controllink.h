#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class ClientDataSet;
class Field;
class FieldLink;

// What every data-aware control does with its field: it binds to a field by name through
// the dataset's field link, hears when the shown value may have changed, and writes what
// the operator typed through the dataset (putting it in Edit first). A write the field
// refuses changes nothing and keeps its message, so the control can report it when the
// operator leaves it. The control does not hear its own writes, so typing is never
// interrupted by a reload of the text being typed.
class ControlLink : public QObject
{
    Q_OBJECT

public:
    explicit ControlLink(QObject *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName);
    void unbind();
    bool isBound() const { return m_link != nullptr; }
    ClientDataSet *dataSet() const;
    QString fieldName() const;
    // nullptr while unbound, closed or without such a field.
    Field *field() const;
    bool canModify() const;
    QString displayText() const;
    QString text() const;
    // The stored value as plain text, past any text handler.
    QString valueText() const;

    // Answer false when the field refuses; lastError() then says why.
    bool writeText(const QString &text);
    bool writeValue(const QVariant &value);
    const QString &lastError() const { return m_error; }
    // Hands the last refusal to the application's error route.
    void reportError() const;

signals:
    void changed();

private:
    template <typename Write> bool write(Write &&write);

    FieldLink *m_link = nullptr; // a child, so it goes with the control
    bool m_writing = false;
    QString m_error;
};
