#pragma once

#include "platform/dataset/editmask.h"

#include <QLineEdit>

// A line edit with one of the program's edit masks ("!9999/99/99;0;_": "9" an optional
// digit, literals not stored, "_" shown for positions not yet typed). The operator sees and
// types the shown form; the program reads and writes the stored form, which EditMask
// defines.
class MaskedLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskedLineEdit(QWidget *parent = nullptr);
    explicit MaskedLineEdit(const QString &editMask, QWidget *parent = nullptr);

    void setEditMask(const QString &editMask);
    QString editMask() const { return m_mask.text(); }
    const EditMask &mask() const { return m_mask; }

    // What the operator sees, untyped positions shown with the mask's blank.
    QString editText() const { return displayText(); }
    // The text as stored: literals dropped unless the mask keeps them, blanks removed.
    QString storedText() const;
    void setStoredText(const QString &stored);
    // Whether every position of the mask is typed (no blank shown).
    bool isComplete() const;

protected:
    virtual bool acceptsInput() const { return true; }

private:
    class Guard;
    friend class Guard;

    EditMask m_mask;
};
