#pragma once

#include "platform/remote/packetstream.h"
#include "platform/remote/remoteconnection.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// A connection that passes every call on to another, but holds the reply of an open back once
// it has started to come, until release() (or, so that a test that fails still ends, a time-out).
// A test points a dataset at it to make a search that waits for the server as long as it likes.
class HeldConnection : public RemoteConnection
{
public:
    explicit HeldConnection(RemoteConnection &inner) : m_inner(inner) { }

    // True while an open's reply is held.
    bool holding() const
    {
        const std::lock_guard lock(m_mutex);
        return m_holding;
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    DataPacket open(const QString &provider, const QString &text, const Params &params) override
    {
        PacketCollector collector;
        openInto(provider, text, params, collector);
        return std::move(collector.packet);
    }
    void openInto(const QString &provider, const QString &text, const Params &params,
        PacketReceiver &receiver) override
    {
        Holder holder(*this, receiver);
        m_inner.openInto(provider, text, params, holder);
    }
    qint64 execute(const QString &provider, const QString &text, const Params &params) override
    {
        return m_inner.execute(provider, text, params);
    }
    ApplyResult apply(const QVector<ApplyRequest> &requests, int maxErrors) override
    {
        return m_inner.apply(requests, maxErrors);
    }
    CallResult call(const QString &method, const QVariantList &arguments) override
    {
        return m_inner.call(method, arguments);
    }
    void moveToThread(QThread *thread) override { m_inner.moveToThread(thread); }

private:
    // Waits at the reply's fields, then hands everything on as it comes.
    class Holder : public wire::RawRowReceiver
    {
    public:
        Holder(HeldConnection &connection, PacketReceiver &receiver)
            : m_connection(connection)
            , m_receiver(receiver)
            , m_raw(dynamic_cast<wire::RawRowReceiver *>(&receiver))
        { }
        bool takesRawRows() const override { return m_raw && m_raw->takesRawRows(); }
        void fields(const QVector<FieldDesc> &fields) override
        {
            m_connection.hold();
            m_receiver.fields(fields);
        }
        void row(PacketRow &row) override { m_receiver.row(row); }
        void rawRow(RowState state, const wire::RawCell *cells, qsizetype count) override
        {
            m_raw->rawRow(state, cells, count);
        }
        bool takesRowBlocks() const override { return m_raw && m_raw->takesRowBlocks(); }
        void rowBlock(wire::RowBlock block) override { m_raw->rowBlock(std::move(block)); }
        void endOfReply() override
        {
            if (m_raw)
                m_raw->endOfReply();
        }

    private:
        HeldConnection &m_connection;
        PacketReceiver &m_receiver;
        wire::RawRowReceiver *m_raw;
    };

    void hold()
    {
        std::unique_lock lock(m_mutex);
        m_holding = true;
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_released; });
        m_holding = false;
        m_released = false;
    }

    RemoteConnection &m_inner;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_released = false;
};
