#pragma once

#include <QString>
#include <QStringList>

// The statements of the notice windows. Every value enters as a string literal with its
// quotes doubled.
namespace notices {

// The ten newest notices addressed to the supplier, withdrawn ones ('0') left out.
QString newestNoticesSql(const QString &supplierCode);
// The supplier's notices published from one yyyymmdd date to another, both included.
QString noticesBetweenSql(
    const QString &supplierCode, const QString &fromDate, const QString &toDate);
// The receipt: written only while the notice is not yet acknowledged, so the first time
// stamp and operator stay.
QString receiptSql(const QString &noticeKey, const QString &supplierCode, const QString &stamp,
    const QString &operatorCode, const QString &operatorName);

// The parameter row holding the attachment server's host.
inline const QString attachmentHostSql = QStringLiteral("select mc from cssz where bh='15'");

// The attachment paths of a notice, and the marks the data module calculates from them.
inline const QStringList attachmentFields { QStringLiteral("url"), QStringLiteral("url1"),
    QStringLiteral("url2"), QStringLiteral("url3"), QStringLiteral("url4") };
inline const QStringList attachmentMarkFields { QStringLiteral("u"), QStringLiteral("u1"),
    QStringLiteral("u2"), QStringLiteral("u3"), QStringLiteral("u4") };

} // namespace notices
