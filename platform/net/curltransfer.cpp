#include "platform/net/curltransfer.h"

#include "platform/net/credentialscrubber.h"

#include <QSaveFile>

#include <algorithm>

namespace net::detail {

CurlTransfer::CurlTransfer(Direction direction, TransferControl *control)
    : m_direction(direction)
    , m_control(control)
{
    initializeNetwork();
    m_handle.reset(curl_easy_init());
    if (!m_handle)
        return;
    CURL *h = m_handle.get();
    // Signals cannot reach a thread safely; without this, name look-ups time out by SIGALRM.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // The program's clients never went through a proxy; an inherited proxy setting must not
    // send loopback or intranet transfers elsewhere.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
}

void CurlTransfer::setTimeouts(int connectMs, int readMs, int totalMs)
{
    CURL *h = m_handle.get();
    if (connectMs > 0) {
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
        // The FTP server's connection back in active mode is a connect too.
        curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, long(connectMs));
    }
    if (readMs > 0) {
        // libcurl measures both in whole seconds; round up so a short time-out is not zero.
        const long seconds = std::max(1L, long((readMs + 999) / 1000));
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds);
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    }
    if (totalMs > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(totalMs));
}

void CurlTransfer::setCredentials(const Credentials &credentials)
{
    if (credentials.isEmpty())
        return;
    CURL *h = m_handle.get();
    curl_easy_setopt(h, CURLOPT_USERNAME, credentials.user.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, credentials.password.toUtf8().constData());
}

void CurlTransfer::setSink(Sink sink)
{
    m_sink = std::move(sink);
}

CURLcode CurlTransfer::perform()
{
    m_errorBuffer[0] = '\0';
    return curl_easy_perform(m_handle.get());
}

long CurlTransfer::responseCode() const
{
    long code = 0;
    curl_easy_getinfo(m_handle.get(), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

QString CurlTransfer::curlDetail(CURLcode code) const
{
    if (m_errorBuffer[0] != '\0')
        return QString::fromUtf8(m_errorBuffer).trimmed();
    return QString::fromUtf8(curl_easy_strerror(code));
}

size_t CurlTransfer::onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    const size_t bytes = size * count;
    if (transfer->m_control && transfer->m_control->isCancelled()) {
        transfer->m_cancelled = true;
        return 0;
    }
    if (transfer->m_sink && !transfer->m_sink(data, bytes))
        return 0;
    return bytes;
}

int CurlTransfer::onProgress(
    void *self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    auto *transfer = static_cast<CurlTransfer *>(self);
    if (!transfer->m_control)
        return 0;
    if (transfer->m_control->isCancelled()) {
        transfer->m_cancelled = true;
        return 1;
    }
    const bool upload = transfer->m_direction == Direction::Upload;
    const qint64 done = upload ? ulNow : dlNow;
    const qint64 total = upload ? ulTotal : dlTotal;
    // libcurl calls this many times a second; callers only hear of changes.
    if (done != transfer->m_lastDone || total != transfer->m_lastTotal) {
        transfer->m_lastDone = done;
        transfer->m_lastTotal = total;
        transfer->m_control->report(done, total);
    }
    return 0;
}

TransferResult failure(TransferError error, const QString &message, long responseCode)
{
    TransferResult result;
    result.error = error;
    result.message = stripUrlCredentials(message);
    result.responseCode = responseCode;
    return result;
}

TransferResult downloadToFile(
    CurlTransfer &transfer, const QString &localFile, const FailureContext &context)
{
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly))
        return failure(TransferError::LocalFile,
            QStringLiteral("无法写入本地文件 ") + localFile + QStringLiteral(": ")
                + file.errorString());
    bool writeFailed = false;
    transfer.setSink([&](const char *data, size_t size) {
        if (file.write(data, qint64(size)) != qint64(size)) {
            writeFailed = true;
            return false;
        }
        return true;
    });
    const CURLcode code = transfer.perform();
    TransferResult result;
    if (writeFailed && !transfer.wasCancelled())
        result = failure(TransferError::LocalFile,
            QStringLiteral("无法写入本地文件 ") + localFile + QStringLiteral(": ")
                + file.errorString());
    else
        result = resultOf(transfer, code, context);
    if (!result.ok()) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit())
        return failure(TransferError::LocalFile,
            QStringLiteral("无法保存本地文件 ") + localFile + QStringLiteral(": ")
                + file.errorString());
    return result;
}

TransferResult resultOf(const CurlTransfer &transfer, CURLcode code, const FailureContext &context)
{
    const long response = transfer.responseCode();
    if (transfer.wasCancelled() || code == CURLE_ABORTED_BY_CALLBACK)
        return failure(TransferError::Cancelled, QStringLiteral("传送已取消"), response);

    if (!context.ftp && response >= 400) {
        // Checked even when libcurl reports success: its fail-on-error lets some
        // authentication answers through.
        const QString status = QStringLiteral("HTTP %1").arg(response);
        if (response == 401 || response == 407)
            return failure(TransferError::LoginRefused,
                status + QStringLiteral(": 服务器拒绝了用户名或密码"), response);
        if (response == 404 || response == 410)
            return failure(TransferError::NotFound,
                status + QStringLiteral(": 文件不存在 ") + context.remotePath, response);
        return failure(
            TransferError::HttpStatus, status + QStringLiteral(": 服务器返回错误"), response);
    }
    if (code == CURLE_OK) {
        TransferResult success;
        success.responseCode = response;
        return success;
    }

    const QString detail = QStringLiteral(" (") + transfer.curlDetail(code) + u')';
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
        return failure(TransferError::ConnectFailed,
            QStringLiteral("无法连接到服务器 ") + context.server + detail, response);
    case CURLE_LOGIN_DENIED:
        return failure(TransferError::LoginRefused,
            QStringLiteral("FTP登录被拒绝，请检查用户名和密码") + detail, response);
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
        return failure(TransferError::NotFound,
            QStringLiteral("远程文件或文件夹不存在或无权访问: ") + context.remotePath + detail,
            response);
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return failure(TransferError::TimedOut,
            QStringLiteral("连接或传送超时: ") + context.server + detail, response);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return failure(
            TransferError::InvalidRequest, QStringLiteral("地址无效") + detail, response);
    default:
        return failure(TransferError::Failed, QStringLiteral("传送失败") + detail, response);
    }
}

} // namespace net::detail
