/*
 * Starts the appserver program with the given database on a port it picks itself, reads that port
 * from its standard error, and stops the program when the object goes. Call start before port.
 */
#include "bench/claim_window/appserverprocess.h"

#include <QRegularExpression>

#include <cstdio>

// Nothing to stop when it never started or has already exited.
AppServerProcess::~AppServerProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // It is asked to end first and killed only if it has not ended within 10 seconds.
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
    // The whole output so far is matched each time, because the line may arrive in pieces. Reading
    // stops after 30 s of silence or when the process exits.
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
