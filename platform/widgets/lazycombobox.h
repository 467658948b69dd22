#pragma once

#include <QComboBox>

#include <functional>

// A combo box whose items come from a callback when its list drops down: either on the
// first drop-down while the list is still empty, or on every drop-down, which empties the
// list and the text first (so the choice is cleared, as the windows that refill expect).
// List-only mode is a combo without typing.
class LazyComboBox : public QComboBox
{
    Q_OBJECT

public:
    enum class FillMode : quint8 { WhileEmpty, EveryDropDown };
    using Filler = std::function<QStringList()>;

    explicit LazyComboBox(QWidget *parent = nullptr);

    void setFiller(Filler filler, FillMode mode = FillMode::WhileEmpty);
    FillMode fillMode() const { return m_mode; }
    void setListOnly(bool listOnly) { setEditable(!listOnly); }
    bool isListOnly() const { return !isEditable(); }

    // Fills the list as a drop-down would, then shows it. A filler that fails reports its
    // error to the application's error route and the list stays closed.
    void showPopup() override;

signals:
    void filled();

protected:
    virtual void afterFill() { }

private:
    bool fill();

    Filler m_filler;
    FillMode m_mode = FillMode::WhileEmpty;
};
