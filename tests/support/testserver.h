#pragma once

#include "platform/remote/socketconnection.h"
#include "server/core/appserver.h"

#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

#include <functional>
#include <memory>

// The application server in process, on an ephemeral loopback port, over a fresh database made
// from the schema (and the demo data when asked), with every method and stored procedure
// registered. A test adds its own rows with execute() and talks to it through connect().
class TestServer
{
public:
    explicit TestServer(bool withDemoData = false);
    // The same with the server's options changed by tune before it starts (limits, time-outs).
    using Tuning = std::function<void(AppServer::Options &)>;
    TestServer(bool withDemoData, const Tuning &tune);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    quint16 port() const { return m_server->port(); }
    QString databaseFile() const { return m_databaseFile; }
    AppServer &server() { return *m_server; }

    // A connection to this server, connected (its broker lists this server alone).
    std::unique_ptr<SocketConnection> connect() const;
    // Points an existing connection (a data module's) at this server alone, on every connect
    // and reconnect, and connects it.
    void connect(SocketConnection &connection) const;

    // The server's own statements (SQLite text, ? placeholders) on the test database.
    qint64 execute(const QString &sql, const QVariantList &binds = {});
    DataPacket query(const QString &sql, const QVariantList &binds = {});

    QStringList logLines() const;
    // Waits until a log line contains the text; false when none did within the time-out.
    bool waitForLog(const QString &text, int timeoutMs = 10000) const;

private:
    QString m_databaseFile;
    std::unique_ptr<AppServer> m_server;
    ProcedureRegistry m_procedures;
    mutable QMutex m_logMutex;
    mutable QWaitCondition m_logChanged;
    QStringList m_log;
};
