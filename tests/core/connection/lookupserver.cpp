/*
 * Runs a loopback HTTP server's loop on its own thread. The constructor starts the thread and
 * blocks until a port is bound. The loop reads each request's head, records it under the mutex,
 * asks the handler for an answer and then writes, drops or holds the connection. The destructor
 * stops and joins the thread, while requests and requestCount read the record under the same mutex
 * as the loop runs.
 */
#include "tests/core/connection/lookupserver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <memory>

namespace {

// Every status other than 200 gets the same phrase.
QByteArray reasonPhrase(int status)
{
    return status == 200 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Error");
}

} // namespace

LookupServer::LookupServer(Handler handler)
    : m_handler(std::move(handler))
{
    // Locals shared with the thread only so that it can report its port before the constructor
    // returns.
    std::mutex started;
    std::condition_variable listening;
    bool ready = false;
    m_thread = std::thread([&] {
        // The server object belongs to this thread; it is waited on, never given events.
        QTcpServer server;
        // Port 0 lets the system choose a free port, which is read back into m_port for port().
        server.listen(QHostAddress::LocalHost, 0);
        {
            std::lock_guard lock(started);
            m_port = server.serverPort();
            ready = true;
        }
        listening.notify_all();
        // Connections answered with neverAnswer are kept open here until the loop ends and the
        // vector is destroyed.
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        // m_stop is seen only between connections or after a 50 ms wait, so joining can also wait
        // out an answer in progress and its 2 s reads and writes.
        while (!m_stop) {
            // One wait may accept several connections at once; each is answered in turn.
            if (!server.hasPendingConnections() && !server.waitForNewConnection(50))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            if (!socket)
                continue;
            QByteArray head;
            // Reads until the blank line that ends the head, or until 2 s pass with no data; a
            // body is never read.
            while (!head.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
                head += socket->readAll();
            // The head is split on LF, and the request line is trimmed of its CR. For example,
            // "GET /ipJson.jsp?ip=1&json=true HTTP/1.1" gives method GET, path /ipJson.jsp and
            // that query.
            const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            const QUrl target(QString::fromLatin1(requestLine.value(1)));
            // headers is everything after the request line's LF, so each header line keeps its
            // CRLF, which the tests match with contains.
            Request request { requestLine.value(0), target.path(), QUrlQuery(target),
                head.mid(lines.value(0).size() + 1) };
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            // The handler runs on the server thread, outside the mutex.
            const Answer answer = m_handler(request);
            if (answer.neverAnswer) {
                silent.push_back(std::move(socket));
                continue;
            }
            if (!answer.closeWithoutAnswer) {
                socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + ' '
                    + reasonPhrase(answer.status)
                    + "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                    + "\r\nConnection: close\r\n\r\n" + answer.body);
                // Flushes all bytes before disconnecting, so a large body is not cut off.
                while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(2000)) { }
            }
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(2000);
        }
    });
    // Once this returns, port() holds the bound port.
    std::unique_lock lock(started);
    listening.wait(lock, [&] { return ready; });
}

LookupServer::~LookupServer()
{
    // Set before join, so the loop leaves at its next check.
    m_stop = true;
    m_thread.join();
}

std::vector<LookupServer::Request> LookupServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Matches the path exactly and ignores the query.
int LookupServer::requestCount(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const Request &request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}
