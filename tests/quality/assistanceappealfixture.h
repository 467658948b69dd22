#pragma once

#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "tests/support/testserver.h"

#include "platform/dataset/clientdataset.h"

#include <gtest/gtest.h>

inline QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A data module connected to the in-process server with two stations; the signed-in
// supplier is 100856 (华锐制动), operator 王丽娟, on server date 2026-09-18, with every
// right. Tests add their technical-assistance reports and appeals.
class AssistanceAppealTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.connect(m_dm.SocketConnection1);
        setDataModule(&m_dm);
        SignInState &state = signInState();
        state = SignInState();
        state.SupplierCode = QStringLiteral("100856");
        state.SupplierShortName = u("华锐制动");
        state.OperatorName = u("王丽娟");
        state.OperatorRights = QStringLiteral("11111111111111111");
        state.ServerDate = QStringLiteral("20260918");
        run("insert into fwzk (fwzh, fwzjc) values ('F001', '武汉一站'), ('F002', '广州二站')");
    }

    void TearDown() override
    {
        setDataModule(nullptr);
        signInState() = SignInState();
    }

    void run(const char *sql) { m_server.execute(QString::fromUtf8(sql)); }

    // One text of the server's row, or a null QVariant when there is no such row.
    QVariant stored(const QString &sql)
    {
        const DataPacket packet = m_server.query(sql);
        return packet.rows.isEmpty() ? QVariant() : packet.rows.first().values.value(0);
    }

    TestServer m_server;
    Tdm m_dm;
};
