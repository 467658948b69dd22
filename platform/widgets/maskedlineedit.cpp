#include "platform/widgets/maskedlineedit.h"

#include "platform/widgets/maskadapter.h"

#include <QValidator>

// Lets the data-aware edit refuse typing while its field cannot change; the mask itself is
// checked by Qt's input mask before this runs.
class MaskedLineEdit::Guard : public QValidator
{
public:
    explicit Guard(MaskedLineEdit *edit)
        : QValidator(edit)
        , m_edit(edit)
    { }
    State validate(QString &, int &) const override
    {
        return m_edit->acceptsInput() ? Acceptable : Invalid;
    }

private:
    MaskedLineEdit *m_edit;
};

MaskedLineEdit::MaskedLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new Guard(this));
}

MaskedLineEdit::MaskedLineEdit(const QString &editMask, QWidget *parent)
    : MaskedLineEdit(parent)
{
    setEditMask(editMask);
}

void MaskedLineEdit::setEditMask(const QString &editMask)
{
    const QString stored = storedText();
    m_mask = EditMask(editMask);
    setInputMask(qtInputMask(editMask));
    setStoredText(stored);
}

QString MaskedLineEdit::storedText() const
{
    return m_mask.isEmpty() ? text() : m_mask.strip(displayText());
}

void MaskedLineEdit::setStoredText(const QString &stored)
{
    // Qt's mask fills the positions in order and steps over the literals by itself, which
    // is how a stored text without literals takes its shown form.
    setText(stored);
}

bool MaskedLineEdit::isComplete() const
{
    return m_mask.isEmpty() || !displayText().contains(m_mask.blank());
}
