#include "platform/remote/objectbroker.h"

#include <QRandomGenerator>

ObjectBroker::ObjectBroker()
    : m_chooser([](int count) { return int(QRandomGenerator::global()->bounded(count)); })
{ }

void ObjectBroker::clear()
{
    m_servers.clear();
    m_failed.clear();
}

void ObjectBroker::addServer(const QString &address, quint16 port)
{
    m_servers.append(Server { address, port });
    m_failed.append(false);
}

std::optional<int> ObjectBroker::nextServer() const
{
    QVector<int> open;
    for (int i = 0; i < m_servers.size(); ++i)
        if (!m_failed[i])
            open.append(i);
    if (open.isEmpty())
        return std::nullopt;
    return open[qBound(0, m_chooser(int(open.size())), int(open.size()) - 1)];
}

void ObjectBroker::markFailed(int index)
{
    if (index >= 0 && index < m_failed.size())
        m_failed[index] = true;
}
