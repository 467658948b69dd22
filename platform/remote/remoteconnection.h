#pragma once

#include "platform/remote/datapacket.h"

#include <QString>

class QThread;
#include <stdexcept>

// What a client dataset needs of the connection to the application server. The socket
// connection implements it; tests may implement it in process.
//
// Every call blocks until the server answers. A failure of the server (an SQL error, a
// refused request) throws ServerError with the server's message; a broken connection or
// a time-out throws NetworkError.
class RemoteConnection
{
public:
    virtual ~RemoteConnection() = default;

    virtual DataPacket open(const QString &provider, const QString &commandText,
                            const Params &params) = 0;
    // The same answer, its fields and then each row handed to the receiver as it is read, so
    // that a large result never exists twice. An exception of the receiver stops the handing
    // over and comes out of this call once the reply is over; a ServerError after some rows
    // means those rows count for nothing. This default hands over the rows of open().
    virtual void openInto(const QString &provider, const QString &commandText,
                          const Params &params, PacketReceiver &receiver)
    {
        DataPacket packet = open(provider, commandText, params);
        receiver.fields(packet.fields);
        for (PacketRow &row : packet.rows)
            receiver.row(row);
    }
    // Runs a statement that returns no rows; answers the number of rows affected.
    virtual qint64 execute(const QString &provider, const QString &commandText,
                           const Params &params) = 0;
    // Applies the deltas of one or more datasets in one transaction. With maxErrors >= 0
    // the transaction is rolled back once more than maxErrors rows fail; -1 allows any
    // number. The answer counts the failed rows and names each with the server's message.
    virtual ApplyResult apply(const QVector<ApplyRequest> &requests, int maxErrors) = 0;
    virtual CallResult call(const QString &method, const QVariantList &arguments) = 0;

    // Called on the thread that uses the connection now: the next calls come from `thread`,
    // until that thread hands the connection on again. A connection whose socket belongs to a
    // thread moves it along; this default has nothing to move.
    virtual void moveToThread(QThread *thread) { Q_UNUSED(thread); }
};

// The server refused a request: the text is the server's (or the database's) message.
class ServerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// The connection broke, timed out or could not be made. The text always contains
// " socket", which the application-wide handler uses to recognise network failures.
class NetworkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// Connecting found no server left to try: every server the broker listed failed, or it listed
// none. The text is the platform's own "No server available".
class NoServerError : public std::runtime_error
{
public:
    NoServerError() : std::runtime_error("No server available") { }
    QString message() const { return QString::fromUtf8(what()); }
};
