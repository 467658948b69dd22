#pragma once

#include "platform/widgets/controllink.h"

#include <QCheckBox>

// A check box bound to a field that stores one text for checked and another for unchecked
// ("1" and "0" unless set otherwise); a display handler of the field plays no part. Any
// other value shows unchecked. A click writes the
// matching text; it is undone while the field cannot change.
class DataCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DataCheckBox(QWidget *parent = nullptr);
    explicit DataCheckBox(const QString &caption, QWidget *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName)
    {
        m_link->bind(dataSet, fieldName);
    }
    ControlLink *link() const { return m_link; }
    void setValues(const QString &checked, const QString &unchecked);
    const QString &checkedValue() const { return m_checked; }
    const QString &uncheckedValue() const { return m_unchecked; }

private:
    void refresh();
    void clickedByOperator(bool checked);

    ControlLink *m_link;
    QString m_checked = QStringLiteral("1");
    QString m_unchecked = QStringLiteral("0");
};
