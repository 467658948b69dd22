#pragma once

#include "core/connection/datamodule.h"
#include "tests/core/connection/selectionfixture.h"
#include "tests/support/testserver.h"

#include "platform/dataset/clientdataset.h"


// A data module in a test's own program folder whose config.ini names the in-process
// server on loopback, with both look-up services switched off.
class DataModuleTest : public SelectionTest
{
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        m_server.execute(QStringLiteral("delete from cssz"));
        writeLoopbackConfig(m_server.port());
        m_dm.setEchoProbe(m_probe);
    }

    void addParameter(const QString &code, const QString &value)
    {
        m_server.execute(
            QStringLiteral("insert into cssz (bh, mc) values (?, ?)"), { code, value });
    }

    // Connects and reads the parameters; fails the test when that did not succeed.
    void create()
    {
        m_dm.DataModuleCreate();
        ASSERT_TRUE(m_dm.ServerConnected);
    }

    // The dataset opened on a text of literal values through its own provider.
    static void openOn(ClientDataSet *dataSet, const QString &sql)
    {
        dataSet->close();
        dataSet->setCommandText(sql);
        dataSet->open();
    }

    TestServer m_server;
    Tdm m_dm;
};
