#include "platform/widgets/inputlineedit.h"

#include "platform/text/asciicase.h"
#include "platform/text/gbk.h"

#include <QValidator>

// The validator sees every change the operator makes (keys, paste, input method) before it
// lands, which is where case and length are decided; text set by the program passes by it.
class InputLineEdit::Validator : public QValidator
{
public:
    explicit Validator(InputLineEdit *edit)
        : QValidator(edit)
        , m_edit(edit)
    { }

    State validate(QString &input, int &) const override
    {
        if (!m_edit->acceptsInput())
            return Invalid;
        if (m_edit->m_upperCase)
            input = text::upperAscii(input); // same length, so the cursor stays put
        const int limit = m_edit->effectiveMaxBytes();
        if (limit > 0 && text::gbkLength(input) > limit)
            return Invalid;
        return Acceptable;
    }

private:
    InputLineEdit *m_edit;
};

InputLineEdit::InputLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new Validator(this));
}

void InputLineEdit::setPasswordEcho(bool password)
{
    setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    // 42 is "*"; the style sheet property is the one place Qt lets a widget choose it.
    setStyleSheet(
        password ? QStringLiteral("QLineEdit { lineedit-password-character: 42 }") : QString());
}
