#pragma once

#include "platform/widgets/controllink.h"

#include <QDateEdit>

// A date edit bound to a field that stores dates as eight-digit text (yyyymmdd), or to a
// date-time field. It shows yyyy-mm-dd; an empty or unreadable stored text shows blank
// (the edit's minimum date stands for "no date" and writes an empty text back).
class DataDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DataDateEdit(QWidget *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName)
    {
        m_link->bind(dataSet, fieldName);
    }
    ControlLink *link() const { return m_link; }
    bool hasDate() const { return date() != minimumDate(); }

private:
    void refresh();
    void changedByOperator(QDate date);

    ControlLink *m_link;
    bool m_loading = false;
};
