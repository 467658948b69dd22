#pragma once

#include "platform/widgets/controllink.h"
#include "platform/widgets/lazycombobox.h"

// A combo box bound to a field. Editable, it shows and writes the typed text; list-only, it
// shows the item equal to the field's text (nothing when there is none) and writes the item
// chosen. Filling the list never changes the field: after a fill the field's text shows
// again.
class DataComboBox : public LazyComboBox
{
    Q_OBJECT

public:
    explicit DataComboBox(QWidget *parent = nullptr);

    void bind(ClientDataSet *dataSet, const QString &fieldName)
    {
        m_link->bind(dataSet, fieldName);
    }
    ControlLink *link() const { return m_link; }
    void showPopup() override;
    // The read-only switch that the windows give every data-aware editor: neither the list,
    // nor keys, nor the wheel, nor typing change the choice. Set it after the editable
    // switch, which makes a new line edit.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

protected:
    void afterFill() override { refresh(); }
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void refresh();
    void typed(const QString &text);
    void chosen(int index);

    ControlLink *m_link;
    bool m_loading = false;
    bool m_pending = false;
    bool m_readOnly = false;
};
