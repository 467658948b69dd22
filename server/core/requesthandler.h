#pragma once

#include "platform/remote/datapacket.h"

#include <QByteArray>
#include <QCborMap>
#include <QString>

#include <functional>

class MethodRegistry;
class ProviderRegistry;
class SqlEngine;
namespace wire {
class RequestMessage;
}

// Answers the requests of one client connection (the operations of wireprotocol.h) on that
// connection's database.
class RequestHandler
{
public:
    RequestHandler(SqlEngine &engine, const ProviderRegistry &providers,
        const MethodRegistry &methods, QString peer);

    // Answers one request: each message of the reply goes to send as CBOR as soon as it is
    // written; the rows of an open go in several messages (wireprotocol.h), so that the client
    // decodes the first while the server still reads the later ones. A message of rows comes in
    // two pieces, its head and the rows' bytes that follow it, each from its own buffer; any
    // other message has an empty second piece. A refused request is answered with its message,
    // which also goes to *refusal; a request without the protocol's shape, or with an unknown
    // operation, throws wire::FrameError, and the connection ends.
    using MessageSink = std::function<void(const QByteArray &cbor, const QByteArray &rows)>;
    void handle(const wire::RequestMessage &request, QString *refusal, const MessageSink &send);

    // Rows of an open per message of its reply.
    static constexpr qsizetype kRowsPerMessage = 1000;

private:
    QByteArray refuse(qint64 id, const std::exception &error, QString *refusal);
    static void sendChecked(
        const MessageSink &send, const QByteArray &cbor, const QByteArray &rows = {});
    void open(qint64 id, const QCborMap &request, QString *refusal, const MessageSink &send);
    QCborMap execute(const QCborMap &request);
    QCborMap apply(const wire::RequestMessage &request);
    QCborMap call(const QCborMap &request);

    SqlEngine &m_engine;
    const ProviderRegistry &m_providers;
    const MethodRegistry &m_methods;
    QString m_peer;
};
