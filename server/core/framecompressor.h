#pragma once

#include <QByteArray>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// Makes frames of a connection's reply messages, in order, compressing the large ones on a
// thread of its own: while one batch of rows is compressed, the session reads the next. For a
// peer on the same machine the messages go in stored blocks, framed at once: there the bytes
// cost less to move than to pack and unpack.
class FrameCompressor
{
public:
    explicit FrameCompressor(bool compress = true)
        : m_compress(compress)
    { }
    ~FrameCompressor();
    FrameCompressor(const FrameCompressor &) = delete;
    FrameCompressor &operator=(const FrameCompressor &) = delete;

    // Waits while too many messages are queued. A message that cannot be framed throws
    // wire::FrameError, here or from a later take(). The message may come in two pieces, rest
    // following head (wire::encodeStoredFrame()).
    void push(const QByteArray &head, const QByteArray &rest = {});
    // The frames made so far, in order; with wait, once every message pushed is one.
    QVector<QByteArray> take(bool wait);

    // Messages smaller than this are framed at once, without the thread.
    static constexpr qsizetype kThreadedBytes = 64 * 1024;

private:
    void run();

    const bool m_compress;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_messages; // waiting to be compressed
    QVector<QByteArray> m_frames; // made, not yet taken
    bool m_busy = false; // the thread is compressing one
    bool m_stop = false;
    std::exception_ptr m_failure;
};
