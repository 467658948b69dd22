#include "core/connection/datamodule.h"
#include "core/signin/signinrun.h"

#include <gtest/gtest.h>

// The sign-in reaches the data module's own connection, datasets and address.
TEST(SignInRun, TakesTheDataModulesConnectionDatasetsAndAddress)
{
    Tdm dataModule;
    dataModule.ServerAddress = QStringLiteral("10.8.1.20");
    dataModule.HttpPort = QStringLiteral("8080");
    dataModule.ClientVersion = QStringLiteral("1.25.0918.01");
    const SignInServer server = signInServerOf(dataModule);
    EXPECT_EQ(server.connection, &dataModule.SocketConnection1);
    EXPECT_EQ(server.tmp, dataModule.CDS_tmp);
    EXPECT_EQ(server.operators, dataModule.CDS_czgl);
    EXPECT_EQ(server.serverAddress, QStringLiteral("10.8.1.20"));
    EXPECT_EQ(server.httpPort, QStringLiteral("8080"));
    const UpgradeSource source = upgradeSourceOf(dataModule);
    EXPECT_EQ(source.tmp, dataModule.CDS_tmp);
    EXPECT_EQ(source.clientVersion, QStringLiteral("1.25.0918.01"));
}
