#pragma once

#include "platform/widgets/controllink.h"

#include <QPlainTextEdit>

// A multi-line plain text bound to a field; what the operator types goes to the field at
// once, and typing is undone while the field cannot change.
class DataMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DataMemo(QWidget *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName)
    {
        m_link->bind(dataSet, fieldName);
    }
    ControlLink *link() const { return m_link; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void edited();

    ControlLink *m_link;
    bool m_loading = false;
    bool m_pending = false;
};
