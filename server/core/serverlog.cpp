#include "server/core/serverlog.h"

#include <QDateTime>
#include <QMutexLocker>

#include <cstdio>

ServerLog::ServerLog(const QString &file, Sink sink)
    : m_sink(std::move(sink))
{
    if (!m_sink && !file.isEmpty()) {
        m_file.setFileName(file);
        if (!m_file.open(QIODevice::Append | QIODevice::Text))
            std::fprintf(stderr, "appserver: cannot open log file %s, logging to stderr\n",
                qUtf8Printable(file));
    }
}

void ServerLog::write(const QString &line)
{
    const QString stamped
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) + line;
    QMutexLocker locker(&m_mutex);
    if (m_sink) {
        m_sink(stamped);
    } else if (m_file.isOpen()) {
        m_file.write(stamped.toUtf8() + '\n');
        m_file.flush();
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(stamped));
        std::fflush(stderr);
    }
}
