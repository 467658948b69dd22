#pragma once

#include "platform/net/transfer.h"

#include <QString>
#include <QUrl>

// The wrappers that move one file through the file transfer window (transferwindow.h),
// shown modally, and the outcome of the last transfer.

// False when a wrapper starts a transfer; true only when the transfer succeeded. A
// cancelled or failed transfer leaves it false.
extern bool TransferOk;

// Stores localFile on the FTP server under remoteFile (folders created from the root, an
// existing file replaced), passive mode first, then active. True when it was stored.
bool UploadFile(const QString &host, quint16 port, const QString &user, const QString &password,
    const QString &localFile, const QString &remoteFile);

// Fetches url into localFile; see runDownload for the steps. Callers check the local file
// afterwards: it is there only when a step succeeded, and an existing file is replaced only
// by a complete one.
void DownloadFile(const QString &localFile, const QString &url);

// The same for an address the program built as a URL object (net::makeHttpUrl) and an
// account that goes as transfer options, never inside the address: the HTTP steps send
// it as basic authentication, the FTP steps log in with it on the address's host.
void DownloadFileFromUrl(
    const QString &localFile, const QUrl &url, const net::Credentials &account);

// Offers a save dialog with the name at the end of remotePath, then downloads url into the
// file chosen. Cancelling the dialog ends it.
void SaveAttachmentAs(const QString &url, const QString &remotePath);
void SaveAttachmentFromUrl(
    const QUrl &url, const net::Credentials &account, const QString &remotePath);
