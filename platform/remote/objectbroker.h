#pragma once

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// The list of servers a connection may use, refilled by server selection before every
// connect. It hands out a random server that has not failed yet, so that clients spread over
// the listed servers, and remembers the ones whose connect failed until it is cleared.
class ObjectBroker
{
public:
    struct Server
    {
        QString address;
        quint16 port = 0; // 0: the connection's own port
    };

    // Picks an index in [0, count); the default draws from QRandomGenerator::global().
    using Chooser = std::function<int(int count)>;

    ObjectBroker();

    void clear();
    void addServer(const QString &address, quint16 port = 0);
    const QVector<Server> &servers() const { return m_servers; }

    // The index of a random server that is not marked failed, nullopt when none is left.
    std::optional<int> nextServer() const;
    void markFailed(int index);
    bool hasFailed(int index) const { return m_failed.value(index); }

    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

private:
    QVector<Server> m_servers;
    QVector<bool> m_failed;
    Chooser m_chooser;
};
