#pragma once

#include "platform/net/transfer.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

#include <memory>

// The libcurl plumbing shared by the HTTP and FTP transfers; not for callers.
namespace net::detail {

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// One transfer's easy handle with the options every transfer needs and the state its
// callbacks share.
class CurlTransfer
{
public:
    enum class Direction { Download, Upload };

    CurlTransfer(Direction direction, TransferControl *control);
    CurlTransfer(const CurlTransfer &) = delete;
    CurlTransfer &operator=(const CurlTransfer &) = delete;

    // False when libcurl could not make a handle at all.
    bool isValid() const { return m_handle != nullptr; }
    CURL *handle() const { return m_handle.get(); }

    // Connect time-out; read time-out, after which a transfer that moved no byte ends;
    // total time-out, 0 for none.
    void setTimeouts(int connectMs, int readMs, int totalMs);
    void setCredentials(const Credentials &credentials);

    // Where received bytes go: the sink returns false to stop the transfer (a full memory
    // buffer, a failed write), which then fails with the error the sink recorded.
    using Sink = std::function<bool(const char *data, size_t size)>;
    void setSink(Sink sink);

    CURLcode perform();
    long responseCode() const;
    QString curlDetail(CURLcode code) const;
    bool wasCancelled() const { return m_cancelled; }

private:
    static size_t onWrite(char *data, size_t size, size_t count, void *self);
    static int onProgress(
        void *self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);

    EasyHandle m_handle;
    Direction m_direction;
    TransferControl *m_control;
    Sink m_sink;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    qint64 m_lastDone = -1;
    qint64 m_lastTotal = -1;
    bool m_cancelled = false;
};

// What the message of a failed transfer names.
struct FailureContext
{
    bool ftp = false;
    QString server; // "host:port"
    QString remotePath; // the FTP path, or the HTTP path
};

// Maps a finished transfer to its result. Callers handle their own sink errors first.
TransferResult resultOf(const CurlTransfer &transfer, CURLcode code, const FailureContext &context);

TransferResult failure(TransferError error, const QString &message, long responseCode = 0);

// Runs a prepared download into localFile through a QSaveFile, so that the file is replaced
// only by a complete download and nothing is left behind on failure.
TransferResult downloadToFile(
    CurlTransfer &transfer, const QString &localFile, const FailureContext &context);

} // namespace net::detail
