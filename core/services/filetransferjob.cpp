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

net::TransferResult runDownload(
    const DownloadJob &job, const FileTransferSettings &settings, const TransferHooks &hooks)
{
    const TransferAddress address = parseTransferAddress(job.url);

    net::HttpRequest request;
    request.url = httpUrlOf(address);
    request.headers.append({ QByteArrayLiteral("Accept"), QByteArrayLiteral("text/html, */*") });
    request.connectTimeoutMs = settings.downloadConnectTimeoutMs;
    request.readTimeoutMs = settings.downloadReadTimeoutMs;

    announceAttempt(hooks);
    net::TransferResult result = net::httpDownload(request, job.localFile, hooks.control);
    logOutcome(QStringLiteral("fjxz-DownloadURL"), result);
    if (result.ok() || cancelled(hooks))
        return result;

    if (address.hasUserInfo)
        request.credentials = { address.user, address.password };
    announceAttempt(hooks);
    result = net::httpDownload(request, job.localFile, hooks.control);
    logOutcome(QStringLiteral("fjxz-IdHTTP"), result);
    if (result.ok() || cancelled(hooks))
        return result;

    net::FtpServer server;
    server.host = address.host;
    server.port = settings.downloadFtpPort;
    server.credentials = address.hasUserInfo ? net::Credentials { address.user, address.password }
                                             : net::Credentials { job.user, job.password };
    net::FtpOptions options;
    options.connectTimeoutMs = settings.downloadConnectTimeoutMs;
    options.readTimeoutMs = settings.downloadReadTimeoutMs;
    announceAttempt(hooks);
    return net::ftpDownloadPassiveThenActive(server, ftpPathOf(address), job.localFile, options,
        hooks.control, [&](net::FtpMode mode, const net::TransferResult &attempt) {
            const bool passive = mode == net::FtpMode::Passive;
            logOutcome(
                passive ? QStringLiteral("fjxz-FTP1") : QStringLiteral("fjxz-FTP2"), attempt);
            if (passive && !attempt.ok())
                announceAttempt(hooks);
        });
}
