#include "tests/support/fileservers.h"

#include "tests/support/testfolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>

namespace fileservers {

namespace {

constexpr int kStartLimitMs = 20000;

// The system's interpreter first: the FTP library comes from the system's packages, which
// an interpreter of another installation earlier on the PATH does not see.
QString python()
{
    QString found
        = QStandardPaths::findExecutable(QStringLiteral("python3"), { QStringLiteral("/usr/bin") });
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("python3"));
    return found;
}

QString uniqueFolder(const QString &name)
{
    static std::atomic<int> counter { 0 };
    return testfolders::freshFolder(name + QString::number(++counter));
}

} // namespace

ScriptServer::ScriptServer(const QString &script, const QString &rootName, QStringList arguments)
    : m_process(std::make_unique<QProcess>())
    , m_root(uniqueFolder(rootName))
{
    const QString interpreter = python();
    if (interpreter.isEmpty()) {
        m_error = QStringLiteral("python3 not found");
        return;
    }
    arguments.prepend(m_root);
    arguments.prepend(QStringLiteral("--root"));
    arguments.prepend(QStringLiteral(TARVIK_SOURCE_DIR "/tools/fileservers/") + script);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(interpreter, arguments);
    if (!m_process->waitForStarted(kStartLimitMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(script, m_process->errorString());
        return;
    }
    const QDeadlineTimer deadline(kStartLimitMs);
    while (!deadline.hasExpired()) {
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            if (line.startsWith("PORT ")) {
                m_port = quint16(line.mid(5).toUInt());
                if (m_port == 0)
                    m_error = QStringLiteral("bad port line: ") + QString::fromUtf8(line);
                return;
            }
        }
        if (m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("%1 ended before it listened").arg(script);
            return;
        }
        m_process->waitForReadyRead(int(deadline.remainingTime()));
    }
    m_error = QStringLiteral("%1 printed no port line in time").arg(script);
}

ScriptServer::~ScriptServer()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(kStartLimitMs);
    }
}

FtpTestServer::FtpTestServer(const Options &options)
    : ScriptServer(QStringLiteral("ftpserver.py"), QStringLiteral("ftp-root-"),
        [&] {
            QStringList arguments { QStringLiteral("--user"), options.user,
                QStringLiteral("--password"), options.password };
            if (!options.passive)
                arguments << QStringLiteral("--no-passive");
            if (!options.active)
                arguments << QStringLiteral("--no-active");
            return arguments;
        }())
    , m_user(options.user)
    , m_password(options.password)
{ }

HttpTestServer::HttpTestServer(const Options &options)
    : ScriptServer(QStringLiteral("httpserver.py"), QStringLiteral("http-root-"),
        [&] {
            QStringList arguments { QStringLiteral("--user"), options.user,
                QStringLiteral("--password"), options.password };
            for (const QString &prefix : options.protect)
                arguments << QStringLiteral("--protect") << prefix;
            if (options.filesOnly)
                arguments << QStringLiteral("--files-only");
            return arguments;
        }())
    , m_user(options.user)
    , m_password(options.password)
{ }

QUrl HttpTestServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host());
    url.setPort(port());
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

} // namespace fileservers
