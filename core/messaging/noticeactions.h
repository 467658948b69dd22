#pragma once

#include <QString>
#include <QStringList>

class ClientDataSet;
class Tdm;

// The steps the notice list, the notice content window and the notice alert share.
namespace notices {

// The key (bh) of the dataset's current notice.
QString currentNoticeKey(const ClientDataSet &notices);

// Stamps the receipt of the notice for the signed-in supplier and operator with the
// server's date and time. A notice already acknowledged keeps its first receipt.
void writeReceipt(Tdm &dm, const QString &noticeKey);

// The attachment server's host from the server parameters, read anew at every call;
// empty when the parameter is missing.
QString attachmentHost(Tdm &dm);

// The five attachment paths of the current notice, trimmed, in the order url .. url4.
QStringList attachmentPaths(const ClientDataSet &notices);

// Opens every attachment that has a path at http://host/path with the desktop's default
// program, one call each; without any, "此通知没有附件！" titled "警告".
void openAttachments(const QString &host, const QStringList &paths);

// The same for one attachment, whose path may be empty; without one, missingText.
void openAttachment(const QString &host, const QString &path,
    const QString &missingText = QStringLiteral("此通知没有附件！"));

} // namespace notices
