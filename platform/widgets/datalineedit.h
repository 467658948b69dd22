#pragma once

#include "platform/widgets/controllink.h"
#include "platform/widgets/inputlineedit.h"

// A line edit bound to a field: it shows the field's display text, and its editing text
// while it has the focus; what the operator types goes to the field at once. Without an
// explicit byte limit a string field's size is the limit. Typing is refused while the
// field cannot change (dataset closed or read-only, field read-only).
class DataLineEdit : public InputLineEdit
{
    Q_OBJECT

public:
    explicit DataLineEdit(QWidget *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName)
    {
        m_link->bind(dataSet, fieldName);
    }
    ControlLink *link() const { return m_link; }

protected:
    bool acceptsInput() const override { return m_link->canModify(); }
    int effectiveMaxBytes() const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();

    ControlLink *m_link;
    bool m_pending = false; // the text shown is one the field refused
};
