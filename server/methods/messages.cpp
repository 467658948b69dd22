#include "server/methods/messages.h"

#include "platform/remote/remoteconnection.h"
#include "server/sql/sqlengine.h"

#include <QDateTime>

namespace {

constexpr int kTextArguments = 7;

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

[[noreturn]] void refuse(const QString &text)
{
    throw ServerError(QStringLiteral("xxzdfs: %1").arg(text).toStdString());
}

struct Recipient
{
    QString code;
    QString name;
    QString department;
    QString departmentName;
};

QVector<Recipient> recipientsOf(const QVariant &argument)
{
    if (!argument.canConvert<DataPacket>())
        refuse(QStringLiteral("the recipients are no data packet"));
    const DataPacket packet = argument.value<DataPacket>();
    const int code = packet.fieldIndex(QStringLiteral("czydm"));
    const int name = packet.fieldIndex(QStringLiteral("czymc"));
    const int department = packet.fieldIndex(QStringLiteral("fwzh"));
    const int departmentName = packet.fieldIndex(QStringLiteral("fwzmc"));
    if (code < 0 || name < 0 || department < 0 || departmentName < 0)
        refuse(QStringLiteral("the recipients need the fields czydm, czymc, fwzh and fwzmc"));
    QVector<Recipient> recipients;
    for (const PacketRow &row : packet.rows) {
        // The packet carries the change log: a row the client deleted is no recipient.
        if (row.state == RowState::Deleted)
            continue;
        recipients.append({ textOf(row.values.value(code)), textOf(row.values.value(name)),
            textOf(row.values.value(department)), textOf(row.values.value(departmentName)) });
    }
    if (recipients.isEmpty())
        refuse(QStringLiteral("no recipient"));
    return recipients;
}

// The year followed by a six-digit count within that year, one past the highest key of the
// year, so that the lists' "newest first" by key holds.
QString nextMessageKey(SqlEngine &engine, const QDateTime &now)
{
    const QString year = now.toString(QStringLiteral("yyyy"));
    const DataPacket highest
        = engine.nativeQuery(QStringLiteral("select max(cast(substr(bh, 5) as integer)) from ywxx "
                                            "where length(bh) = 10 and substr(bh, 1, 4) = ?"),
            { year });
    qint64 count = 0;
    if (!highest.rows.isEmpty())
        count = highest.rows.first().values.value(0).toLongLong();
    if (count >= 999999)
        refuse(QStringLiteral("no message key left for ") + year);
    return year + QStringLiteral("%1").arg(count + 1, 6, 10, QLatin1Char('0'));
}

} // namespace

QVariant sendMessage(MethodContext &context, QVariantList &arguments)
{
    if (arguments.size() < kTextArguments + 1)
        refuse(QStringLiteral("expects seven texts and the recipients"));
    QStringList sender;
    for (int i = 0; i < kTextArguments; ++i)
        sender.append(textOf(arguments.at(i)));
    const QVector<Recipient> recipients = recipientsOf(arguments.at(kTextArguments));

    SqlEngine &engine = context.engine;
    engine.begin();
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const QString key = nextMessageKey(engine, now);
        const QString date = now.toString(QStringLiteral("yyyyMMdd"));
        const QString time = now.toString(QStringLiteral("hhmmss"));
        for (const Recipient &recipient : recipients) {
            const qint64 stored = engine.nativeExecute(
                QStringLiteral(
                    "insert into ywxx (bh, rq, sj, fsbm, fsbmjc, fsrdm, fsrmc, fslb, "
                    "fsnr, url, jsbm, jsbmjc, jsrdm, jsrmc, jsrq, jssj, zt, jsnr) "
                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '1', '')"),
                { key, date, time, sender.at(0), sender.at(1), sender.at(2), sender.at(3),
                    sender.at(4), sender.at(5), sender.at(6), recipient.department,
                    recipient.departmentName, recipient.code, recipient.name });
            if (stored != 1)
                refuse(QStringLiteral("the row for %1 was not stored").arg(recipient.code));
        }
        engine.commit();
    } catch (...) {
        engine.rollback();
        throw;
    }
    return QVariant();
}
