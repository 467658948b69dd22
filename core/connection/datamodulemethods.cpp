#include "core/connection/datamodule.h"

// The server methods, called by name on the connection. Every argument travels as a
// variant; the server writes the by-reference ones back into the reply.

QVariantList Tdm::call(const QString &method, const QVariantList &arguments)
{
    const CallResult reply = SocketConnection1.call(method, arguments);
    // An argument the server left out keeps what the caller passed.
    QVariantList written = arguments;
    for (int i = 0; i < written.size() && i < reply.arguments.size(); ++i)
        written[i] = reply.arguments.at(i);
    return written;
}

void Tdm::getdatetime(QString &date, QString &time)
{
    const QVariantList written = call(QStringLiteral("getdatetime"), { date, time });
    date = written.at(0).toString();
    time = written.at(1).toString();
}

void Tdm::getdate(QString &date, QString &unused)
{
    const QVariantList written = call(QStringLiteral("getdate"), { date, unused });
    date = written.at(0).toString();
    unused = written.at(1).toString();
}

void Tdm::getbjcxx(QString &supplierCode, QString &supplierName, QString &operatorCode,
    QString &operatorName, QString &pcId, QString &clientVersion)
{
    QString *const texts[]
        = { &supplierCode, &supplierName, &operatorCode, &operatorName, &pcId, &clientVersion };
    QVariantList arguments;
    for (const QString *text : texts)
        arguments.append(*text);
    const QVariantList written = call(QStringLiteral("getbjcxx"), arguments);
    for (int i = 0; i < 6; ++i)
        *texts[i] = written.at(i).toString();
}

namespace {

// The shipment methods answer in their third argument; only a Boolean true is success.
bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

bool Tdm::bjcddfy(const DataPacket &header, const DataPacket &lines, QVariant &result)
{
    const QVariantList written = call(QStringLiteral("bjcddfy"),
        { QVariant::fromValue(header), QVariant::fromValue(lines), result });
    result = written.at(2);
    return isTrue(result);
}

bool Tdm::zbddfy(const DataPacket &header, const DataPacket &lines, QVariant &result)
{
    const QVariantList written = call(QStringLiteral("zbddfy"),
        { QVariant::fromValue(header), QVariant::fromValue(lines), result });
    result = written.at(2);
    return isTrue(result);
}

void Tdm::xxzdfs(QString &supplierCode, QString &supplierName, QString &operatorCode,
    QString &operatorName, QString &category, QString &text, QString &attachment,
    const DataPacket &recipients)
{
    QString *const texts[] = { &supplierCode, &supplierName, &operatorCode, &operatorName,
        &category, &text, &attachment };
    QVariantList arguments;
    for (const QString *value : texts)
        arguments.append(*value);
    arguments.append(QVariant::fromValue(recipients));
    const QVariantList written = call(QStringLiteral("xxzdfs"), arguments);
    for (int i = 0; i < 7; ++i)
        *texts[i] = written.at(i).toString();
}
