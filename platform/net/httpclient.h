#pragma once

#include "platform/net/transfer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QUrlQuery>

// HTTP GET over libcurl, to memory or to a file. Every call blocks its thread and uses its own
// connection, so any thread may run transfers at the same time.
//
// Addresses are QUrl objects. An address made of server data (a server address, a folder
// parameter, a file name) is built with makeHttpUrl(), which sets each piece as what it is:
// a host stays a host and a "?", "#", "%" or "@" in a file name stays part of the path, so
// server data can never change which server or which file is asked for. Parsing a
// concatenated text with QUrl(text) gives no such guarantee.
namespace net {

// http://host[:port]/path?query. The path is taken literally (it is encoded here) and gets a
// leading "/" when it has none. An invalid host gives an invalid QUrl, which the transfers
// refuse.
QUrl makeHttpUrl(const QString &host, const QString &path, quint16 port = kDefaultHttpPort,
    const QUrlQuery &query = {});

// What the client fetches itself: an http address with a host.
bool isFetchableUrl(const QUrl &url);
// What may be handed to another program (a player, a browser): http or https, with a host.
bool isHandOverUrl(const QUrl &url);

struct HttpRequest
{
    QUrl url;
    // Sent as basic authentication. When empty and the url carries user information, that
    // is taken out of the address and sent the same way, so libcurl never sees it in an
    // address.
    Credentials credentials;
    QByteArray userAgent;
    QList<QPair<QByteArray, QByteArray>> headers;
    int connectTimeoutMs = 10000;
    // The transfer ends when no byte arrived for this long, also while waiting for the answer.
    int readTimeoutMs = 30000;
    int totalTimeoutMs = 0; // 0: none
    // httpGet only: a longer body fails with TransferError::TooLarge instead of filling memory.
    qint64 maxBodyBytes = 16 * 1024 * 1024;
};

struct HttpResponse
{
    TransferResult result;
    QByteArray body; // empty unless result.ok()
};

// GET into memory. A status of 400 or more is a failure whose message names the status.
HttpResponse httpGet(const HttpRequest &request, TransferControl *control = nullptr);

// GET into localFile through a temporary file in the same folder, renamed over localFile only
// when the whole body arrived; on any failure nothing is left and an existing localFile is
// untouched. The folder must exist.
TransferResult httpDownload(
    const HttpRequest &request, const QString &localFile, TransferControl *control = nullptr);

} // namespace net
