#include "core/services/filetransferjob.h"

#include "core/services/filetransferaddress.h"
#include "core/services/logfiles.h"

#include "platform/net/ftpclient.h"
#include "platform/net/httpclient.h"

#include <mutex>

namespace {

std::mutex g_settingsMutex;
FileTransferSettings g_settings;

// A log that cannot be written must not end the download.
void log(const QString &text)
{
    try {
        WriteLog(text);
    } catch (const LogWriteError &) { }
}

void logOutcome(const QString &step, const net::TransferResult &result)
{
    if (result.ok())
        log(step + QStringLiteral(" OK"));
    else
        log(step + QStringLiteral("-ERR:") + StripURLCredentials(result.message));
}

void announceAttempt(const TransferHooks &hooks)
{
    if (hooks.attemptStarted)
        hooks.attemptStarted();
}

bool cancelled(const TransferHooks &hooks)
{
    return hooks.control && hooks.control->isCancelled();
}

} // namespace

FileTransferSettings fileTransferSettings()
{
    std::lock_guard lock(g_settingsMutex);
    return g_settings;
}

void setFileTransferSettings(const FileTransferSettings &settings)
{
    std::lock_guard lock(g_settingsMutex);
    g_settings = settings;
}

net::TransferResult runUpload(
    const UploadJob &job, const FileTransferSettings &settings, const TransferHooks &hooks)
{
    const net::FtpServer server { job.host, job.port, { job.user, job.password } };
    net::FtpOptions options;
    options.connectTimeoutMs = settings.uploadTimeoutMs;
    options.readTimeoutMs = settings.uploadTimeoutMs;
    const QString remote = uploadPathOf(job.remoteFile);
    announceAttempt(hooks);
    return net::ftpUploadPassiveThenActive(server, job.localFile,
        remote.isEmpty() ? job.remoteFile : remote, options, hooks.control,
        [&](net::FtpMode mode, const net::TransferResult &result) {
            if (mode == net::FtpMode::Passive && !result.ok())
                announceAttempt(hooks);
        });
}

namespace {

// What the download steps fetch, whichever form the caller gave the address in.
struct DownloadTarget
{
    QUrl http; // invalid for an address the HTTP steps refuse
    net::Credentials account;
    QString ftpHost;
    QString ftpPath;
};

DownloadTarget targetOf(const DownloadJob &job)
{
    DownloadTarget target;
    if (!job.address.isEmpty()) {
        if (net::isFetchableUrl(job.address))
            target.http = job.address.adjusted(QUrl::RemoveUserInfo);
        target.account = { job.user, job.password };
        target.ftpHost = job.address.host();
        TransferAddress pathOnly;
        pathOnly.path = job.address.path(QUrl::FullyDecoded);
        target.ftpPath = ftpPathOf(pathOnly);
        return target;
    }
    const TransferAddress address = parseTransferAddress(job.url);
    target.http = httpUrlOf(address);
    target.account = address.hasUserInfo ? net::Credentials { address.user, address.password }
                                         : net::Credentials { job.user, job.password };
    target.ftpHost = address.host;
    target.ftpPath = ftpPathOf(address);
    return target;
}

} // namespace

net::TransferResult runDownload(
    const DownloadJob &job, const FileTransferSettings &settings, const TransferHooks &hooks)
{
    const DownloadTarget target = targetOf(job);

    net::HttpRequest request;
    request.url = target.http;
    // Sent from the first step on: a server that wants the account answers the first
    // request, instead of refusing it and logging an error before every download.
    request.credentials = target.account;
    request.headers.append({ QByteArrayLiteral("Accept"), QByteArrayLiteral("text/html, */*") });
    request.connectTimeoutMs = settings.downloadConnectTimeoutMs;
    request.readTimeoutMs = settings.downloadReadTimeoutMs;

    announceAttempt(hooks);
    net::TransferResult result = net::httpDownload(request, job.localFile, hooks.control);
    logOutcome(QStringLiteral("fjxz-DownloadURL"), result);
    if (result.ok() || cancelled(hooks))
        return result;

    announceAttempt(hooks);
    result = net::httpDownload(request, job.localFile, hooks.control);
    logOutcome(QStringLiteral("fjxz-IdHTTP"), result);
    if (result.ok() || cancelled(hooks))
        return result;

    net::FtpServer server;
    server.host = target.ftpHost;
    server.port = settings.downloadFtpPort;
    server.credentials = target.account;
    net::FtpOptions options;
    options.connectTimeoutMs = settings.downloadConnectTimeoutMs;
    options.readTimeoutMs = settings.downloadReadTimeoutMs;
    announceAttempt(hooks);
    return net::ftpDownloadPassiveThenActive(server, target.ftpPath, job.localFile, options,
        hooks.control, [&](net::FtpMode mode, const net::TransferResult &attempt) {
            const bool passive = mode == net::FtpMode::Passive;
            logOutcome(
                passive ? QStringLiteral("fjxz-FTP1") : QStringLiteral("fjxz-FTP2"), attempt);
            if (passive && !attempt.ok())
                announceAttempt(hooks);
        });
}
