#pragma once

#include <QProcess>

// appserver as a child process on a free loopback port over one database file; terminated
// with the object.
class AppServerProcess
{
public:
    AppServerProcess() = default;
    ~AppServerProcess();
    AppServerProcess(const AppServerProcess &) = delete;
    AppServerProcess &operator=(const AppServerProcess &) = delete;

    // Starts it and waits for the port it listens on; false (with the reason printed) when
    // it did not come up.
    bool start(const QString &databaseFile);
    quint16 port() const { return m_port; }
    // The server's processor time so far in milliseconds (every thread), -1 where the system
    // does not tell it; in steps of the system's clock tick.
    double processorMs() const;

private:
    QProcess m_process;
    quint16 m_port = 0;
};
