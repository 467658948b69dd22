/*
 * Gives each workflow test a fresh session on the in-process test server. SetUp wires and installs
 * the data module, registers the workflow windows, resets the sign-in state to a fixed supplier
 * and deletes today's exe log, and TearDown undoes the module and the sign-in. Helpers run SQL,
 * read a single count and read the log back.
 */
#pragma once

#include "core/connection/datamodule.h"
#include "core/services/logfiles.h"
#include "core/shell/signinstate.h"
#include "core/shell/windowregistry.h"
#include "platform/dataset/clientdataset.h"
#include "platform/text/gbk.h"
#include "tests/support/testserver.h"
#include "workflows/workflowwindows.h"

#include <QFile>

#include <gtest/gtest.h>

// A data module connected to the in-process server with the workflow windows registered.
// The signed-in supplier is 100856 (operator 王丽娟) on server date 2026-12-15.
class WorkflowServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.connect(m_dm.SocketConnection1);
        setDataModule(&m_dm);
        registerWorkflowWindows(m_dm);
        SignInState &state = signInState();
        // Assigning a default first drops any field an earlier test left set.
        state = SignInState();
        state.SupplierCode = QStringLiteral("100856");
        state.OperatorName = QStringLiteral("王丽娟");
        state.OperatorRights = QStringLiteral("11111111111111111");
        state.ServerDate = QStringLiteral("20261215");
        QFile::remove(exeLog());
    }

    void TearDown() override
    {
        // The global pointer refers to the member m_dm, which is destroyed with the fixture, so it
        // is cleared here.
        setDataModule(nullptr);
        signInState() = SignInState();
    }

    void run(const char *sql) { m_server.execute(QString::fromUtf8(sql)); }

    qint64 count(const char *sql)
    {
        // Takes the first column of the first row; value() yields defaults on an empty result, so
        // no rows counts as 0.
        return m_server.query(QString::fromUtf8(sql)).rows.value(0).values.value(0).toLongLong();
    }

    static QString exeLog() { return logfiles::exeLogFilePath(QDate::currentDate()); }
    // What the early-return log holds today.
    static QString exeLogText()
    {
        QFile file(exeLog());
        // A log that was never written reads as an empty string.
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return text::fromGbk(file.readAll());
    }

    TestServer m_server;
    Tdm m_dm;
};
