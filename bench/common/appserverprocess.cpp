#include "bench/common/appserverprocess.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>

#ifdef __linux__
#include <unistd.h>
#endif

AppServerProcess::~AppServerProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}

bool AppServerProcess::start(const QString &databaseFile)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardError);
    m_process.start(QStringLiteral(APPSERVER_PROGRAM),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), databaseFile });
    if (!m_process.waitForStarted(10000)) {
        std::fprintf(
            stderr, "appserver did not start: %s\n", qUtf8Printable(m_process.errorString()));
        return false;
    }
    const QRegularExpression listening(QStringLiteral("listening on [^ ]+:(\\d+)"));
    QByteArray seen;
    while (m_process.waitForReadyRead(30000) || m_process.bytesAvailable()) {
        seen += m_process.readAllStandardError();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(seen));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            // What it logs later is read away, so a full pipe can never stall the server.
            QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                [this] { m_process.readAllStandardError(); });
            return true;
        }
    }
    std::fprintf(stderr, "appserver did not start: %s\n", seen.constData());
    return false;
}

double AppServerProcess::processorMs() const
{
#ifdef __linux__
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks, so the fields are counted from its end: the
    // state (the third field) comes first, user and system time are the 14th and 15th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
#else
    return -1;
#endif
}
