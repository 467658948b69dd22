#pragma once

#include <QString>
#include <QUrl>

// The statements, filters and texts of the online message windows. Every value enters SQL as
// a string literal and a filter as a filter literal, with its quotes doubled.
namespace messages {

// The ten newest messages (by key) the operator received or sent.
QString newestMessagesSql(const QString &operatorCode);
// The operator's unanswered received messages.
QString unreadMessagesSql(const QString &operatorCode);
// The messages sent from one yyyymmdd date to another (both included) that the operator
// received or sent.
QString messagesBetweenSql(
    const QString &operatorCode, const QString &fromDate, const QString &toDate);

// The filters of the three tabs: all but state '0', unanswered, answered.
enum class MessageTab { All, Unanswered, Answered };
QString tabFilter(MessageTab tab);
// The filters of the box 全部 (none), 收到 (received) and 发出 (sent).
enum class MessageDirection { All, Received, Sent };
QString directionFilter(MessageDirection direction, const QString &operatorCode);

// "共检索到【n】条信息！"
QString resultText(int count);

// What the list paints over a state cell and what the read window's label says.
QString listStateText(const QString &state);
QString readStateText(const QString &state);

// The text of a forward and the note written as the answer of the forwarded row.
QString forwardText(const QString &operatorName, const QString &originalText);
QString forwardNote(const QString &firstRecipientName);

// Where an attachment is stored on the file server: the folder part, "XX", the server's
// date and time, the unique part (so that two senders in the same second never overwrite
// each other's file), then the local file's extension from its last "." (none without one).
QString attachmentName(const QString &folder, const QString &serverDate, const QString &serverTime,
    const QString &uniquePart, const QString &localFile);
// A fresh unique part for attachmentName: "_" and 16 hexadecimal digits.
QString newAttachmentUniquePart();

// The HTTP address of a stored attachment on the file server: the server's address, the
// port when it is not 80, then the stored path. The account goes beside it as transfer
// options. Invalid, and so never fetched, for a stored path that does not begin with "/"
// (an "@host" there would name another server) or a port that is no port.
QUrl attachmentUrl(const QString &host, const QString &port, const QString &path);

// The candidates of the recipient picker.
enum class RecipientSource {
    SupplierStaff, // 公司内部人员: the supplier's own operators
    SalesStaff, // 销售公司人员
    ManufacturingStaff, // 制造公司人员
};
struct RecipientConditions
{
    QString departmentCode;
    QString departmentName;
    QString operatorCode;
    QString operatorName;
};
// czydm, czymc, fwzh, fwzmc and zt '1' of the enabled operators of the source; each
// non-empty trimmed condition adds a "like '%value%'" on its column.
QString recipientCandidatesSql(
    RecipientSource source, const RecipientConditions &conditions, const QString &supplierCode);

} // namespace messages
