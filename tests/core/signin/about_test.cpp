#include "core/connection/datamodule.h"
#include "core/shell/windowregistry.h"
#include "core/signin/about.h"
#include "core/signin/backgroundchoice.h"
#include "core/signin/operatormanagement.h"
#include "core/shell/signinstate.h"
#include "core/signin/supplierinfo.h"
#include "core/signin/systemwindows.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

TEST(AboutBox, ShowsTheTitleAndTheClientVersion)
{
    signInState() = SignInState();
    signInState().SystemTitle = QStringLiteral("零部件售后服务系统");
    signInState().ClientVersion = QStringLiteral("1.25.0918.01");
    Tabout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), signInState().SystemTitle);
    EXPECT_EQ(about.TitleLabel->text(), signInState().SystemTitle);
    EXPECT_EQ(about.VersionLabel->text(), QStringLiteral("1.25.0918.01"));
    EXPECT_EQ(about.OKButton->text(), QStringLiteral("确定"));
    about.OKButton->click();
    EXPECT_FALSE(about.isVisible());
    signInState() = SignInState();
}

TEST(SystemWindows, TheMenuCommandsFindTheirWindows)
{
    Tdm dm;
    registerSystemWindows(dm);
    const std::unique_ptr<QWidget> operators(WindowRegistry::create(QStringLiteral("Tsysmanagef")));
    const std::unique_ptr<QWidget> supplier(WindowRegistry::create(QStringLiteral("Tbjcxxf")));
    const std::unique_ptr<QWidget> about(WindowRegistry::create(QStringLiteral("Tabout")));
    const std::unique_ptr<QWidget> background(WindowRegistry::create(QStringLiteral("Tbjtpf")));
    EXPECT_NE(qobject_cast<Tsysmanagef *>(operators.get()), nullptr);
    EXPECT_NE(qobject_cast<Tbjcxxf *>(supplier.get()), nullptr);
    EXPECT_NE(qobject_cast<Tabout *>(about.get()), nullptr);
    EXPECT_NE(qobject_cast<Tbjtpf *>(background.get()), nullptr);
    for (const char *name : { "Tsysmanagef", "Tbjcxxf", "Tabout", "Tbjtpf" })
        WindowRegistry::unregisterFactory(QString::fromLatin1(name));
}
