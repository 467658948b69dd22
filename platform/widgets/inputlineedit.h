#pragma once

#include <QLineEdit>

// A line edit for codes and conditions: letters typed in upper case (ASCII letters only, so
// full-width and Chinese text stay as typed), a limit in GBK bytes instead of characters
// (a Chinese character counts two), and a password echo that shows each character as "*"
// whatever the style's own password character is.
//
// Typing or pasting that would pass the byte limit is refused as a whole; text the program
// sets is taken as it is.
class InputLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit InputLineEdit(QWidget *parent = nullptr);

    void setUpperCase(bool upperCase) { m_upperCase = upperCase; }
    bool upperCase() const { return m_upperCase; }
    // 0: no limit.
    void setMaxBytes(int maxBytes) { m_maxBytes = maxBytes; }
    int maxBytes() const { return m_maxBytes; }
    void setPasswordEcho(bool password);
    bool passwordEcho() const { return echoMode() == QLineEdit::Password; }

protected:
    // Whether the operator may change the text at all; the data-aware edit says no while its
    // field cannot change.
    virtual bool acceptsInput() const { return true; }
    // The byte limit in force: the data-aware edit falls back to its field's size.
    virtual int effectiveMaxBytes() const { return m_maxBytes; }

private:
    class Validator;
    friend class Validator;

    bool m_upperCase = false;
    int m_maxBytes = 0;
};
