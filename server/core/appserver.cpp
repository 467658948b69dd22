#include "server/core/appserver.h"

#include "server/core/listenerthread.h"

#include <stdexcept>

AppServer::AppServer(Options options, ProviderRegistry providers, MethodRegistry methods,
    ProcedureRegistry procedures)
    : m_options(std::move(options))
    , m_providers(std::move(providers))
    , m_methods(std::move(methods))
    , m_procedures(std::move(procedures))
    , m_log(std::make_unique<ServerLog>(m_options.logFile, m_options.logSink))
{ }

AppServer::~AppServer()
{
    stop();
}

void AppServer::start()
{
    if (m_listener)
        return;
    m_listener = std::make_unique<ListenerThread>(*this);
    std::future<QString> started = m_listener->started();
    m_listener->start();
    const QString failure = started.get();
    if (!failure.isEmpty()) {
        m_listener->wait();
        m_listener.reset();
        m_log->write(failure);
        throw std::runtime_error(failure.toStdString());
    }
    m_log->write(QStringLiteral("listening on %1:%2").arg(m_options.address).arg(m_port));
}

void AppServer::stop()
{
    if (!m_listener)
        return;
    m_listener->quit();
    m_listener->wait();
    m_listener.reset();
    m_log->write(QStringLiteral("stopped"));
}
