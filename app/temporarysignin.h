#pragma once

#include <QDialog>

class QPushButton;

// A stand-in for the sign-in window until the real one arrives: it asks for nothing and
// checks nothing. "登录" signs in, "退出" (or closing it) does not.
class TemporarySignInWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TemporarySignInWindow(QWidget *parent = nullptr);

    bool LoginOk = false;

private:
    QPushButton *m_signIn;
    QPushButton *m_quit;
};

// Shows the stand-in modally; true when it was signed in.
bool runTemporarySignIn();
