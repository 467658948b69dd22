#include "server/core/framecompressor.h"

#include "platform/remote/wireprotocol.h"

namespace {

constexpr size_t kWaitingMessages = 4;

} // namespace

FrameCompressor::~FrameCompressor()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void FrameCompressor::push(const QByteArray &head, const QByteArray &rest)
{
    std::unique_lock lock(m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (!m_compress) {
        m_frames.append(wire::encodeStoredFrame(head, rest));
        return;
    }
    const QByteArray cbor = rest.isEmpty() ? head : head + rest;
    if (cbor.size() < kThreadedBytes && m_messages.empty() && !m_busy) {
        lock.unlock();
        QByteArray frame = wire::encodeFrameFromCbor(cbor);
        lock.lock();
        m_frames.append(std::move(frame));
        return;
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_changed.wait(lock, [&] { return m_messages.size() < kWaitingMessages; });
    m_messages.push_back(cbor);
    m_changed.notify_all();
}

QVector<QByteArray> FrameCompressor::take(bool wait)
{
    std::unique_lock lock(m_mutex);
    if (wait)
        m_changed.wait(lock, [&] { return m_messages.empty() && !m_busy; });
    if (m_failure) {
        m_frames.clear();
        m_messages.clear();
        std::exception_ptr failure = std::exchange(m_failure, nullptr);
        std::rethrow_exception(failure);
    }
    return std::exchange(m_frames, {});
}

void FrameCompressor::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return !m_messages.empty() || m_stop; });
        if (m_messages.empty())
            return;
        const QByteArray cbor = std::move(m_messages.front());
        m_messages.pop_front();
        m_busy = true;
        m_changed.notify_all();
        lock.unlock();
        QByteArray frame;
        std::exception_ptr failure;
        try {
            frame = wire::encodeFrameFromCbor(cbor);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        m_busy = false;
        if (failure && !m_failure)
            m_failure = failure;
        if (!m_failure)
            m_frames.append(std::move(frame));
        m_changed.notify_all();
    }
}
