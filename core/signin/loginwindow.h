#pragma once

#include "core/signin/signinserver.h"

#include <QDialog>

class InputLineEdit;
class LazyComboBox;
class QTimer;
namespace signin {
class LoginBackground;
class LoginButton;
} // namespace signin

// The sign-in window, run modally once by the start sequence after the data module has
// connected. It fills the sign-in state; LoginOk says whether the operator signed in. When it
// ends without a sign-in, or programend::requested() is set, the program ends.
class Tloginf : public QDialog
{
    Q_OBJECT

public:
    explicit Tloginf(const SignInServer &server, QWidget *parent = nullptr);

    bool LoginOk = false;

    InputLineEdit *Edit2 = nullptr; // supplier code
    LazyComboBox *ComboBox1 = nullptr; // operator name
    InputLineEdit *Edit1 = nullptr; // password
    signin::LoginButton *SpeedButton1 = nullptr; // sign in
    signin::LoginButton *SpeedButton2 = nullptr; // cancel
    signin::LoginButton *SpeedButton3 = nullptr; // sign in, highlighted
    signin::LoginButton *SpeedButton4 = nullptr; // cancel, highlighted
    signin::LoginBackground *Image1 = nullptr;
    QTimer *Timer1 = nullptr; // fade-in

    int loginAttempts() const { return m_loginAttempts; }

public slots:
    void FormShow();
    void Timer1Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList operatorNames();
    bool offerUpgrade(); // false when the window ends for the upgrade
    void signIn();
    void countFailedAttempt();
    void endWithoutSignIn();

    SignInServer m_server;
    int m_loginAttempts = 0;
    int m_alphaBlendValue = 0;
};
