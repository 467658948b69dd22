#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

#include <functional>

// The server's log: one time-stamped line per event, from every session thread. Lines go to a
// sink when one is given (tests read them), else to a log file when one is named, else stderr.
class ServerLog
{
public:
    using Sink = std::function<void(const QString &line)>;

    explicit ServerLog(const QString &file = {}, Sink sink = {});
    void write(const QString &line);

private:
    QMutex m_mutex;
    QFile m_file;
    Sink m_sink;
};
