#pragma once

#include "platform/remote/remoteconnection.h"

#include <QMap>

#include <functional>

// An in-process server for dataset tests: answers opens from a table of packets keyed by
// command text, records every request, and lets a test decide each apply's answer.
class FakeConnection : public RemoteConnection
{
public:
    struct OpenCall
    {
        QString provider;
        QString commandText;
        Params params;
    };

    QMap<QString, DataPacket> packets; // by command text
    QVector<OpenCall> opens;
    QVector<QVector<ApplyRequest>> applies;
    QVector<int> applyMaxErrors;
    // Answers an apply; by default every row succeeds.
    std::function<ApplyResult(const QVector<ApplyRequest> &)> applyAnswer;
    qint64 rowsAffected = 0;

    DataPacket open(
        const QString &provider, const QString &commandText, const Params &params) override
    {
        opens.append({ provider, commandText, params });
        if (!packets.contains(commandText))
            throw ServerError("no such table");
        return packets.value(commandText);
    }

    qint64 execute(
        const QString &provider, const QString &commandText, const Params &params) override
    {
        opens.append({ provider, commandText, params });
        return rowsAffected;
    }

    // The requests are kept with their deltas as packets, their rows read at the apply.
    ApplyResult apply(const QVector<ApplyRequest> &requests, int maxErrors) override
    {
        QVector<ApplyRequest> taken = requests;
        for (ApplyRequest &request : taken) {
            request.delta = request.deltaPacket();
            request.deltaRows.reset();
        }
        applies.append(taken);
        applyMaxErrors.append(maxErrors);
        return applyAnswer ? applyAnswer(taken) : ApplyResult {};
    }

    CallResult call(const QString &, const QVariantList &arguments) override
    {
        return { {}, arguments };
    }
};

// Building packets in tests: fields as (name, type, size) and rows of values.
inline FieldDesc column(const QString &name, FieldType type = FieldType::String, int size = 0)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    desc.size = size;
    return desc;
}

inline DataPacket packet(const QVector<FieldDesc> &fields, const QVector<QVariantList> &rows)
{
    DataPacket result;
    result.fields = fields;
    for (const QVariantList &values : rows)
        result.rows.append({ RowState::Unchanged, values, {} });
    return result;
}

// One failed row of one request, with the server's message.
inline ApplyResult failure(int request, int row, const QString &message)
{
    ApplyResult result;
    result.errorCount = 1;
    result.errors.append({ request, row, message });
    return result;
}
