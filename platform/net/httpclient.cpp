#include "platform/net/httpclient.h"

#include "platform/net/curltransfer.h"


namespace net {

using detail::CurlTransfer;
using detail::failure;

QUrl makeHttpUrl(const QString &host, const QString &path, quint16 port, const QUrlQuery &query)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    if (port != kDefaultHttpPort)
        url.setPort(port);
    url.setPath(path.startsWith(u'/') ? path : u'/' + path, QUrl::DecodedMode);
    if (!query.isEmpty())
        url.setQuery(query);
    // A host that is no host leaves the url without one; make sure it is refused.
    if (url.host().isEmpty())
        return {};
    return url;
}

static bool hasHost(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty();
}

bool isFetchableUrl(const QUrl &url)
{
    return hasHost(url) && url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

bool isHandOverUrl(const QUrl &url)
{
    return hasHost(url)
        && (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
            || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
}

namespace {

bool hasLineBreak(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n');
}

detail::FailureContext contextOf(const QUrl &url)
{
    detail::FailureContext context;
    context.server = url.host() + u':' + QString::number(url.port(kDefaultHttpPort));
    context.remotePath = url.path();
    return context;
}

// Sets up a GET; returns a failure when the request cannot be sent as it is.
TransferResult prepare(CurlTransfer &transfer, const HttpRequest &request, detail::Slist &headers)
{
    if (!transfer.isValid())
        return failure(TransferError::Failed, QStringLiteral("无法初始化网络传送"));
    if (!isFetchableUrl(request.url))
        return failure(TransferError::InvalidRequest,
            QStringLiteral("只能下载 http 地址: ")
                + request.url.toDisplayString(QUrl::RemoveUserInfo));
    if (hasLineBreak(request.userAgent))
        return failure(TransferError::InvalidRequest, QStringLiteral("请求头无效"));
    for (const auto &[name, value] : request.headers) {
        if (name.isEmpty() || name.contains(':') || hasLineBreak(name) || hasLineBreak(value))
            return failure(TransferError::InvalidRequest, QStringLiteral("请求头无效"));
        headers.reset(curl_slist_append(headers.release(), (name + ": " + value).constData()));
    }

    CURL *h = transfer.handle();
    const QByteArray address = request.url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    if (!request.userAgent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.constData());
    if (headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    Credentials credentials = request.credentials;
    if (credentials.isEmpty()) {
        credentials.user = request.url.userName(QUrl::FullyDecoded);
        credentials.password = request.url.password(QUrl::FullyDecoded);
    }
    if (!credentials.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        transfer.setCredentials(credentials);
    }
    transfer.setTimeouts(request.connectTimeoutMs, request.readTimeoutMs, request.totalTimeoutMs);
    return {};
}

} // namespace

HttpResponse httpGet(const HttpRequest &request, TransferControl *control)
{
    HttpResponse response;
    CurlTransfer transfer(CurlTransfer::Direction::Download, control);
    detail::Slist headers;
    response.result = prepare(transfer, request, headers);
    if (!response.result.ok())
        return response;

    bool tooLarge = false;
    transfer.setSink([&](const char *data, size_t size) {
        if (response.body.size() + qint64(size) > request.maxBodyBytes) {
            tooLarge = true;
            return false;
        }
        response.body.append(data, qsizetype(size));
        return true;
    });
    const CURLcode code = transfer.perform();
    if (tooLarge && !transfer.wasCancelled())
        response.result = failure(TransferError::TooLarge,
            QStringLiteral("服务器返回的数据超过 %1 字节的上限").arg(request.maxBodyBytes));
    else
        response.result = detail::resultOf(transfer, code, contextOf(request.url));
    if (!response.result.ok())
        response.body.clear();
    return response;
}

TransferResult httpDownload(
    const HttpRequest &request, const QString &localFile, TransferControl *control)
{
    CurlTransfer transfer(CurlTransfer::Direction::Download, control);
    detail::Slist headers;
    TransferResult prepared = prepare(transfer, request, headers);
    if (!prepared.ok())
        return prepared;

    return detail::downloadToFile(transfer, localFile, contextOf(request.url));
}

} // namespace net
