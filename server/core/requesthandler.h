#pragma once

#include "platform/remote/datapacket.h"

#include <QByteArray>
#include <QCborMap>
#include <QString>

class MethodRegistry;
class ProviderRegistry;
class SqlEngine;

// Answers the requests of one client connection (the operations of wireprotocol.h) on that
// connection's database.
class RequestHandler
{
public:
    RequestHandler(SqlEngine &engine, const ProviderRegistry &providers,
        const MethodRegistry &methods, QString peer);

    // The reply to one request, as CBOR. A refused request is answered with its message, which
    // also goes to *refusal; a request without the protocol's shape, or with an unknown
    // operation, throws wire::FrameError, and the connection ends.
    QByteArray handle(const QCborMap &request, QString *refusal);

private:
    DataPacket open(const QCborMap &request);
    QCborMap execute(const QCborMap &request);
    QCborMap apply(const QCborMap &request);
    QCborMap call(const QCborMap &request);

    SqlEngine &m_engine;
    const ProviderRegistry &m_providers;
    const MethodRegistry &m_methods;
    QString m_peer;
};
