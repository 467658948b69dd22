#pragma once

#include "core/signin/signinserver.h"

#include <QDialog>

class InputLineEdit;
class QPushButton;

// The password change of the signed-in operator (SupplierCode, OperatorCode of the sign-in
// state), stored in CDS_czgl's row of the operator. Shown modally by the password policy and
// by operator management; a new instance each time.
class Tpasschangef : public QDialog
{
    Q_OBJECT

public:
    explicit Tpasschangef(const SignInServer &server, QWidget *parent = nullptr);

    InputLineEdit *Edit2 = nullptr; // old password
    InputLineEdit *Edit3 = nullptr; // new password
    InputLineEdit *Edit4 = nullptr; // confirmation

public slots:
    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool storeNewPassword(const QString &newPassword);

    SignInServer m_server;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};
