#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ClientDataSet;
class Field;

// What a data-aware control holds: one field of one dataset, looked up by name so that it
// survives the dataset's reopening. It tells the control when the shown value may have
// changed (another row, another value, an open or a close).
class FieldLink : public QObject
{
    Q_OBJECT

public:
    FieldLink(ClientDataSet *dataSet, const QString &fieldName, QObject *parent = nullptr);

    ClientDataSet *dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_fieldName; }
    Field *field() const; // nullptr while the dataset has no such field
    QString displayText() const;
    QString text() const;
    // Whether typing may change the field: open, not read-only, a writable field.
    bool canModify() const;
    // Puts the dataset in Edit when needed and sets the text; raises DataSetError when the
    // text does not fit (nothing changes then).
    void setText(const QString &text);

signals:
    void changed();

private:
    QPointer<ClientDataSet> m_dataSet;
    QString m_fieldName;
};
