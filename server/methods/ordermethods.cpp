#include "server/core/changeresolver.h"
#include "server/core/methodregistry.h"
#include "server/core/providerregistry.h"
#include "server/methods/servermethods.h"
#include "server/sql/sqlengine.h"

#include "platform/remote/remoteconnection.h"

namespace {

// One family of orders that the supplier ships: header and lines tables, the provider that
// nests the lines, and the state an order must still be in on the server to be shipped.
struct OrderFamily
{
    const char *provider;
    const char *headerTable;
    const char *lineTable;
    const char *linesField;
    const char *requiredState;
};

constexpr OrderFamily kAfterSalesOrders { "DSP_bjcddml", "bjcddml", "bjcddnr", "ADOD_bjcddnr",
    "1" };
constexpr OrderFamily kWarehouseOrders { "dsp_zxkddml", "zxkddml", "zxkddnr", "ADOD_zxkddnr", "2" };

[[noreturn]] void refuse(const QString &message)
{
    throw ServerError(message.toStdString());
}

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

double number(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toDouble();
    return value.toDouble();
}

// The order a shipment packet is about: the one header row it changes (itself or its lines),
// by the key it had when it was read.
QString changedOrder(const QString &method, const DataPacket &header)
{
    const int key = header.fieldIndex(QStringLiteral("zyh"));
    if (key < 0)
        refuse(QStringLiteral("%1: the order packet has no field zyh").arg(method));
    QStringList orders;
    for (const PacketRow &row : header.rows) {
        bool nestedChanges = false;
        for (const QVariant &value : row.values)
            if (value.metaType() == QMetaType::fromType<DataPacket>()
                && value.value<DataPacket>().hasChanges())
                nestedChanges = true;
        if (row.state == RowState::Unchanged && !nestedChanges)
            continue;
        const QVariantList &keyValues = row.state == RowState::Modified ? row.original : row.values;
        orders.append(keyValues.value(key).toString());
    }
    if (orders.size() != 1)
        refuse(QStringLiteral("%1: the order packet must change exactly one order, not %2")
                   .arg(method)
                   .arg(orders.size()));
    return orders.first();
}

// The list the supplier worked from may be old: the order must still be in the state that
// allows this step, as the server has it now.
void checkState(SqlEngine &engine, const OrderFamily &family, const QString &order)
{
    const DataPacket rows = engine.nativeQuery(
        QStringLiteral("SELECT zt FROM %1 WHERE zyh = ?").arg(latin(family.headerTable)),
        { order });
    if (rows.rows.isEmpty())
        refuse(QStringLiteral("Order %1 not found").arg(order));
    const QString state = rows.rows.first().values.value(0).toString().trimmed();
    if (state != latin(family.requiredState))
        refuse(QStringLiteral("Order %1 is in state %2").arg(order, state));
}

// The supplied kinds and amount follow from the stored lines; the ratios are fractions of
// the ordered kinds and amount, as the purchase-plan confirmation writes them.
void fillSupplyTotals(SqlEngine &engine, const OrderFamily &family, const QString &order)
{
    const DataPacket lines = engine.nativeQuery(
        QStringLiteral("SELECT ghs, cldj FROM %1 WHERE zyh = ?").arg(latin(family.lineTable)),
        { order });
    qint64 kinds = 0;
    double amount = 0;
    for (const PacketRow &line : lines.rows) {
        const qint64 supplied = line.values.value(0).toLongLong();
        if (supplied > 0)
            ++kinds;
        amount += double(supplied) * number(line.values.value(1));
    }
    const DataPacket header = engine.nativeQuery(
        QStringLiteral("SELECT dhpz, dhje FROM %1 WHERE zyh = ?").arg(latin(family.headerTable)),
        { order });
    const double orderedKinds = number(header.rows.value(0).values.value(0));
    const double orderedAmount = number(header.rows.value(0).values.value(1));
    const double kindsRatio = orderedKinds > 0 ? double(kinds) / orderedKinds : 0;
    const double amountRatio = orderedAmount != 0 ? amount / orderedAmount : 0;
    engine.nativeExecute(
        QStringLiteral("UPDATE %1 SET ghpz = ?, ghje = ?, pzghl = ?, jeghl = ? WHERE zyh = ?")
            .arg(latin(family.headerTable)),
        { kinds, QVariant::fromValue(Decimal::fromDouble(amount, 2)),
            QVariant::fromValue(Decimal::fromDouble(kindsRatio, 2)),
            QVariant::fromValue(Decimal::fromDouble(amountRatio, 2)), order });
}

// Stores a shipment: the header packet with its change log and nested lines (or, for a
// header without nested lines, the lines packet), all in one transaction with the state
// check and the supplied totals. The third argument answers true exactly when all of it was
// stored; an order no longer in its state or a row another user changed meanwhile (found by
// its key and the values the client read of the changed columns) store nothing and answer
// false. Arguments that are no packets, or a header packet that changes not exactly
// one order, are refused.
QVariant storeShipment(const OrderFamily &family, const QString &method, MethodContext &context,
    QVariantList &arguments)
{
    // A call that brings no order is refused as a call; an order the server cannot store
    // answers false.
    const QMetaType packetType = QMetaType::fromType<DataPacket>();
    if (arguments.size() != 3 || arguments[0].metaType() != packetType
        || arguments[1].metaType() != packetType)
        refuse(
            QStringLiteral("%1: expects the header and lines packets and the result").arg(method));
    const DataPacket header = arguments[0].value<DataPacket>();
    const QString order = changedOrder(method, header);
    bool stored = false;
    try {
        QVector<ApplyRequest> requests;
        requests.append(ApplyRequest { latin(family.provider),
            QStringLiteral("select * from ") + latin(family.headerTable), {}, header });
        if (header.fieldIndex(latin(family.linesField)) < 0)
            requests.append(ApplyRequest { QStringLiteral("DSP_tmp"),
                QStringLiteral("select * from ") + latin(family.lineTable), {},
                arguments[1].value<DataPacket>() });

        static const ProviderRegistry providers = dataModuleProviders();
        ApplySteps steps;
        steps.before = [&] { checkState(context.engine, family, order); };
        steps.after = [&] { fillSupplyTotals(context.engine, family, order); };
        stored = applyChanges(context.engine, providers, requests, 0, steps).errorCount == 0;
    } catch (const ServerError &) {
        stored = false;
    }
    arguments[2] = stored;
    return stored;
}

} // namespace

void registerOrderMethods(MethodRegistry &methods)
{
    // Acceptance and shipment of an after-sales order, shipment of a central-warehouse order.
    methods.add(QStringLiteral("bjcddfy"), [](MethodContext &context, QVariantList &arguments) {
        return storeShipment(kAfterSalesOrders, QStringLiteral("bjcddfy"), context, arguments);
    });
    methods.add(QStringLiteral("zbddfy"), [](MethodContext &context, QVariantList &arguments) {
        return storeShipment(kWarehouseOrders, QStringLiteral("zbddfy"), context, arguments);
    });
}
