#pragma once

#include "platform/widgets/controllink.h"

#include <QLabel>

// A label showing a field's display text, always as plain text (data never becomes markup).
class DataLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DataLabel(QWidget *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName)
    {
        m_link->bind(dataSet, fieldName);
    }
    ControlLink *link() const { return m_link; }

private:
    ControlLink *m_link;
};
