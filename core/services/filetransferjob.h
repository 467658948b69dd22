#pragma once

#include "platform/net/transfer.h"

#include <QString>
#include <QUrl>

#include <functional>

// The steps of one transfer of the file transfer window, run on whichever thread calls
// them: the window runs them on a worker thread so that it keeps painting and its close
// button can cancel.

// What the transfers take from the program's settings. The data module fills the FTP
// account from the server's parameters; the FTP port that downloads use is 21 unless set,
// and the HTTP port of the addresses the program builds without one (background picture,
// claim photos) is 80 unless set, so that a demo or a test serves them on its own ports.
struct FileTransferSettings
{
    quint16 httpPort = net::kDefaultHttpPort;
    QString ftpUser; // FtpUser: the account of a download whose address names none
    QString ftpPassword; // FtpPassword
    quint16 downloadFtpPort = net::kDefaultFtpPort;
    int uploadTimeoutMs = 30000; // connect and read time-out of uploads
    int downloadConnectTimeoutMs = 30000;
    int downloadReadTimeoutMs = 300000; // no byte for this long ends a download step
};

FileTransferSettings fileTransferSettings();
void setFileTransferSettings(const FileTransferSettings &settings);

struct UploadJob
{
    QString host;
    quint16 port = net::kDefaultFtpPort;
    QString user;
    QString password;
    QString localFile;
    QString remoteFile;
};

struct DownloadJob
{
    QString localFile;
    QString url; // an address text, taken apart by parseTransferAddress
    // The account of the FTP steps when the address carries no user information.
    QString user;
    QString password;
    // An address the program built as a URL object. When set it is fetched instead of url,
    // and user and password are its account in every step, sent as transfer options: the
    // address carries no account, so no text in it can send one to another host.
    QUrl address;
};

struct TransferHooks
{
    net::TransferControl *control = nullptr;
    // Before each attempt, so that the window starts its progress again.
    std::function<void()> attemptStarted;
};

// Passive, then active; creates the remote folders from the root and replaces the remote
// file. The result of the last attempt.
net::TransferResult runUpload(
    const UploadJob &job, const FileTransferSettings &settings, const TransferHooks &hooks);

// The four download steps in turn until one succeeds, each outcome logged: the plain URL
// download and the HTTP client (both HTTP GETs with the account as basic authentication),
// FTP passive, FTP active, on the host of the address. A cancel ends the steps. The result of the
// last step taken.
net::TransferResult runDownload(
    const DownloadJob &job, const FileTransferSettings &settings, const TransferHooks &hooks);
