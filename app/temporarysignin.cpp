#include "app/temporarysignin.h"

#include "app/startsequence.h"
#include "platform/dialogs/dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>

TemporarySignInWindow::TemporarySignInWindow(QWidget *parent)
    : QDialog(parent)
    , m_signIn(new QPushButton(QStringLiteral("登录"), this))
    , m_quit(new QPushButton(QStringLiteral("退出"), this))
{
    setObjectName(QStringLiteral("TemporarySignInWindow"));
    setWindowTitle(applicationTitle());
    m_signIn->setObjectName(QStringLiteral("signIn"));
    m_quit->setObjectName(QStringLiteral("quit"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_signIn);
    layout->addWidget(m_quit);
    connect(m_signIn, &QPushButton::clicked, this, [this] {
        LoginOk = true;
        accept();
    });
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);
}

bool runTemporarySignIn()
{
    TemporarySignInWindow window;
    Dialogs::execModal(&window);
    return window.LoginOk;
}
