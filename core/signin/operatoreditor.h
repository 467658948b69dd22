#pragma once

#include "core/signin/operatorrights.h"

#include <QDialog>

#include <memory>

class DataComboBox;
class DataLineEdit;
class QCheckBox;
class QPushButton;
class Tdm;

namespace Ui {
class Tsysmanag2;
}

// 1 while the operator editor adds an operator, 0 while it edits one.
extern quint8 OperatorEditMode;

inline constexpr int kRightsCheckBoxCount = 17;

// The operator editor "人员管理", shown modally by operator management on the current row of
// CDS_czgl: name, duty and work-place number, and check box qx<n> for rights position n.
// A new operator gets the next free code, the server's date and the initial password
// scrambled with that code when it is saved. A save the server refuses stays for the
// operator to correct; leaving the editor drops whatever was not saved.
class Tsysmanag2 : public QDialog
{
    Q_OBJECT

public:
    Tsysmanag2(Tdm &dm, const QString &initialPassword, QWidget *parent = nullptr);
    ~Tsysmanag2() override;

    const RightsSlots &rightsSlots() const { return m_rightsSlots; }
    QCheckBox *rightsCheckBox(int position) const { return m_rights[position - 1]; }

    DataLineEdit *DBEdit3 = nullptr; // name
    DataComboBox *dbcbbczyzw = nullptr; // duty
    DataLineEdit *DBEdit1 = nullptr; // work-place number
    QPushButton *btn1 = nullptr; // 保存
    QPushButton *btn3 = nullptr; // 退出

public slots:
    void FormShow();
    void btn1Click();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void assignNewOperator();

    std::unique_ptr<Ui::Tsysmanag2> m_ui;
    Tdm &m_dm;
    QString m_initialPassword;
    RightsSlots m_rightsSlots;
    QCheckBox *m_rights[kRightsCheckBoxCount] = {};
    QStringList m_duties;
};
