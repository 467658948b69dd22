#pragma once

#include "platform/widgets/controllink.h"
#include "platform/widgets/maskedlineedit.h"

// A masked edit bound to a field: the mask is the field's edit mask unless one is set on
// the edit; the field holds the stored form ("20240131" for "2024/01/31" under
// "!9999/99/99;0;_"), written as the operator types.
class DataMaskedEdit : public MaskedLineEdit
{
    Q_OBJECT

public:
    explicit DataMaskedEdit(QWidget *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName)
    {
        m_link->bind(dataSet, fieldName);
    }
    ControlLink *link() const { return m_link; }
    // An explicit mask; an empty one goes back to the field's.
    void setOwnMask(const QString &editMask);

protected:
    bool acceptsInput() const override { return m_link->canModify(); }

private:
    void refresh();

    ControlLink *m_link;
    QString m_ownMask;
    bool m_pending = false;
};
