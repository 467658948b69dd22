#include "tests/support/testserver.h"

#include "server/methods/servermethods.h"
#include "server/sql/schema.h"
#include "server/sql/sqlengine.h"
#include "tests/support/testfolders.h"

#include <QDeadlineTimer>
#include <QDir>

#include <atomic>

TestServer::TestServer(bool withDemoData)
    : TestServer(withDemoData, {})
{ }

TestServer::TestServer(bool withDemoData, const Tuning &tune)
{
    static std::atomic<int> serial { 0 };
    const QString folder = testfolders::freshFolder(QStringLiteral("server-%1").arg(++serial));
    m_databaseFile = QDir(folder).filePath(QStringLiteral("test.db"));
    initializeDatabase(m_databaseFile, withDemoData);

    MethodRegistry methods;
    registerServerMethods(methods, m_procedures);
    AppServer::Options options;
    options.address = QStringLiteral("127.0.0.1");
    options.port = 0;
    options.databaseFile = m_databaseFile;
    options.logSink = [this](const QString &line) {
        QMutexLocker locker(&m_logMutex);
        m_log.append(line);
        m_logChanged.wakeAll();
    };
    if (tune)
        tune(options);
    m_server = std::make_unique<AppServer>(options, dataModuleProviders(), methods, m_procedures);
    m_server->start();
}

TestServer::~TestServer()
{
    m_server->stop();
}

std::unique_ptr<SocketConnection> TestServer::connect() const
{
    auto connection = std::make_unique<SocketConnection>();
    connection->broker().addServer(QStringLiteral("127.0.0.1"), m_server->port());
    connection->connectToServer();
    return connection;
}

void TestServer::connect(SocketConnection &connection) const
{
    const quint16 port = m_server->port();
    connection.setBeforeConnect([port](SocketConnection &reconnecting) {
        reconnecting.broker().clear();
        reconnecting.broker().addServer(QStringLiteral("127.0.0.1"), port);
    });
    connection.connectToServer();
}

qint64 TestServer::execute(const QString &sql, const QVariantList &binds)
{
    SqlEngine engine(m_databaseFile, m_procedures);
    return engine.nativeExecute(sql, binds);
}

DataPacket TestServer::query(const QString &sql, const QVariantList &binds)
{
    SqlEngine engine(m_databaseFile, m_procedures);
    return engine.nativeQuery(sql, binds);
}

QStringList TestServer::logLines() const
{
    QMutexLocker locker(&m_logMutex);
    return m_log;
}

bool TestServer::waitForLog(const QString &text, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locker(&m_logMutex);
    while (true) {
        for (const QString &line : m_log)
            if (line.contains(text))
                return true;
        if (!m_logChanged.wait(&m_logMutex, deadline))
            return false;
    }
}
