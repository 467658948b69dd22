#include "core/messaging/messagesql.h"

#include "core/connection/datamodulefields.h"

#include "platform/dataset/filterexpression.h"
#include "platform/net/httpclient.h"
#include "platform/text/trim.h"

#include <QRandomGenerator>

using datamodule::sqlQuoted;

namespace messages {

namespace {

QString receivedOrSent(const QString &operatorCode)
{
    const QString code = sqlQuoted(operatorCode);
    return QStringLiteral("(jsrdm=") + code + QStringLiteral(" or fsrdm=") + code
        + QLatin1Char(')');
}

QString likeCondition(const QString &column, const QString &value)
{
    const QString trimmed = text::Trim(value);
    if (trimmed.isEmpty())
        return {};
    return QStringLiteral(" and ") + column + QStringLiteral(" like ")
        + sqlQuoted(QLatin1Char('%') + trimmed + QLatin1Char('%'));
}

} // namespace

QString newestMessagesSql(const QString &operatorCode)
{
    return QStringLiteral("select top 10 * from ywxx where ") + receivedOrSent(operatorCode)
        + QStringLiteral(" order by bh desc");
}

QString unreadMessagesSql(const QString &operatorCode)
{
    return QStringLiteral("select * from ywxx where zt='1' and jsrdm=") + sqlQuoted(operatorCode);
}

QString messagesBetweenSql(
    const QString &operatorCode, const QString &fromDate, const QString &toDate)
{
    return QStringLiteral("select * from ywxx where rq between ") + sqlQuoted(fromDate)
        + QStringLiteral(" and ") + sqlQuoted(toDate) + QStringLiteral(" and ")
        + receivedOrSent(operatorCode);
}

QString tabFilter(MessageTab tab)
{
    switch (tab) {
    case MessageTab::Unanswered:
        return QStringLiteral("zt='1'");
    case MessageTab::Answered:
        return QStringLiteral("zt='2'");
    case MessageTab::All:
        break;
    }
    return QStringLiteral("zt<>'0'");
}

QString directionFilter(MessageDirection direction, const QString &operatorCode)
{
    switch (direction) {
    case MessageDirection::Received:
        return QStringLiteral("jsrdm=") + filterLiteral(operatorCode);
    case MessageDirection::Sent:
        return QStringLiteral("fsrdm=") + filterLiteral(operatorCode);
    case MessageDirection::All:
        break;
    }
    return {};
}

QString resultText(int count)
{
    return QStringLiteral("共检索到【") + QString::number(count) + QStringLiteral("】条信息！");
}

QString listStateText(const QString &state)
{
    return state == QLatin1String("1") ? QStringLiteral("未回复") : QStringLiteral("已回复");
}

QString readStateText(const QString &state)
{
    if (state == QLatin1String("1"))
        return QStringLiteral("未回复");
    if (state == QLatin1String("2"))
        return QStringLiteral("已回复");
    if (state == QLatin1String("3"))
        return QStringLiteral("已查看");
    return {};
}

QString forwardText(const QString &operatorName, const QString &originalText)
{
    return QStringLiteral("由【") + operatorName + QStringLiteral("】转发：")
        + text::Trim(originalText);
}

QString forwardNote(const QString &firstRecipientName)
{
    return QStringLiteral("消息已转发给【") + text::Trim(firstRecipientName)
        + QStringLiteral("】。");
}

QString attachmentName(const QString &folder, const QString &serverDate, const QString &serverTime,
    const QString &uniquePart, const QString &localFile)
{
    const qsizetype dot = localFile.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : localFile.mid(dot);
    return folder + QStringLiteral("XX") + serverDate + serverTime + uniquePart + extension;
}

QString newAttachmentUniquePart()
{
    const quint64 value = QRandomGenerator::system()->generate64();
    return QLatin1Char('_') + QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0'));
}

QUrl attachmentUrl(const QString &host, const QString &port, const QString &path)
{
    if (!path.startsWith(u'/'))
        return {};
    quint16 number = net::kDefaultHttpPort;
    if (!port.isEmpty()) {
        bool ok = false;
        number = port.toUShort(&ok);
        if (!ok || number == 0)
            return {};
    }
    return net::makeHttpUrl(host, path, number);
}

QString recipientCandidatesSql(
    RecipientSource source, const RecipientConditions &conditions, const QString &supplierCode)
{
    QString sql;
    QString operators;
    QString codeColumn;
    QString nameColumn;
    QString order;
    switch (source) {
    case RecipientSource::SupplierStaff:
        operators = QStringLiteral("czybjc");
        sql = QStringLiteral("select czybjc.czydm, czybjc.czymc, czybjc.bjzzcdm as fwzh, "
                             "bjzzc.bjzzcjc as fwzmc, '1' as zt from czybjc inner join bjzzc "
                             "on czybjc.bjzzcdm=bjzzc.bjzzcdm where czybjc.zt='1' and "
                             "czybjc.bjzzcdm=")
            + sqlQuoted(supplierCode);
        codeColumn = QStringLiteral("czybjc.bjzzcdm");
        nameColumn = QStringLiteral("bjzzc.bjzzcmc");
        order = QStringLiteral("czybjc.bjzzcdm");
        break;
    case RecipientSource::SalesStaff:
        operators = QStringLiteral("czy");
        sql = QStringLiteral("select czy.czydm, czy.czymc, czy.fwzh, bm.bmmc as fwzmc, '1' as zt "
                             "from czy inner join bm on czy.fwzh=bm.bmdm where czy.zt='1' and "
                             "czy.czydm not like '9%'");
        codeColumn = QStringLiteral("czy.fwzh");
        nameColumn = QStringLiteral("bm.bmmc");
        order = QStringLiteral("czy.fwzh");
        break;
    case RecipientSource::ManufacturingStaff:
        operators = QStringLiteral("czyzb");
        sql = QStringLiteral("select czyzb.czydm, czyzb.czymc, czyzb.fwzh, bm.bmmc as fwzmc, "
                             "'1' as zt from czyzb inner join bm on czyzb.fwzh=bm.bmdm where "
                             "czyzb.zt='1'");
        codeColumn = QStringLiteral("czyzb.fwzh");
        nameColumn = QStringLiteral("bm.bmmc");
        order = QStringLiteral("czyzb.fwzh");
        break;
    }
    sql += likeCondition(codeColumn, conditions.departmentCode);
    sql += likeCondition(nameColumn, conditions.departmentName);
    sql += likeCondition(operators + QStringLiteral(".czydm"), conditions.operatorCode);
    sql += likeCondition(operators + QStringLiteral(".czymc"), conditions.operatorName);
    return sql + QStringLiteral(" order by ") + order;
}

} // namespace messages
