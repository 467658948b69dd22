#pragma once

#include "platform/net/transfer.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// The texts the file transfer window takes apart and builds: download addresses, the
// remote folders of an upload and the save dialog of an attachment. Plain functions, so
// that the rules are tested without a window or a server.

// A download address as the window reads it: [scheme "://"][user[":" password]"@"]host
// [":" port][path]. The scheme ("ftp" or "http") is compared without regard to case.
struct TransferAddress
{
    QString scheme; // lower case; empty when the address names none
    bool hasUserInfo = false;
    QString user; // as written
    QString password; // percent-decoded
    QString host;
    QString port; // as written; the FTP steps never use it
    QString path; // from the first "/" after the host, as written; empty when there is none
};

// The user information ends at the last "@" before the first "/", so that an "@" a writer
// left unencoded in a password stays part of the password, as the credential scrubber
// reads it. The password then runs from the first ":" of the user information. A password
// that is no valid percent-encoding is taken as written rather than losing the download.
TransferAddress parseTransferAddress(const QString &address);

// The FTP path of a download: "/" + the path after its first "/", less a leading "/xev"
// (any case), because the photo server's HTTP tree "/xev/..." is the FTP server's root.
QString ftpPathOf(const TransferAddress &address);

// The address the HTTP steps fetch: http with the host, port, path and query of the
// address and without its user information. Invalid (and so refused by the transfers) for
// an address whose scheme is not http or whose host or port is no host or port.
QUrl httpUrlOf(const TransferAddress &address);

// The HTTP account as transfer options, from the user and the percent-encoded password
// that the server parameters keep; a password that is no valid percent-encoding is taken
// as written, as parseTransferAddress does.
net::Credentials httpAccountOf(const QString &user, const QString &encodedPassword);

// The host part of an HTTP address the program builds for a server that the texts name
// without a port: the host alone for port 80, else host + ":" + port.
QString httpHostAndPort(const QString &host, quint16 port);

// The text with the user information of every address in it removed.
QString StripURLCredentials(const QString &text);

// The folders of an upload's remote path, from the root: every "\" read as "/", empty
// parts skipped, and the last part left out as the file name unless the path ends in "/".
QStringList remoteFoldersOf(const QString &remotePath);

// The remote path an upload stores under: its folders from the root, then its file name.
// Empty when the path names no file.
QString uploadPathOf(const QString &remotePath);

// What the save dialog of an attachment offers for a remote path.
struct AttachmentSaveOffer
{
    QString fileName; // the part after the last "/"
    QString extension; // the part of fileName after its first "."; empty without one
    QString filter; // "(*.ext)|*.ext", or "(*.*)|*.*" for a name without extension
};

AttachmentSaveOffer attachmentSaveOffer(const QString &remotePath);

// The chosen name with "." + extension appended when its file name holds no ".".
QString attachmentTargetName(const QString &chosenName, const QString &extension);
