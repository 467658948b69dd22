#include "platform/sheet/filesink.h"

namespace sheet {

namespace {
constexpr qsizetype blockSize = 1 << 20;
}

bool FileSink::open(const QString &path)
{
    m_file.setFileName(path);
    m_buffer.clear();
    m_buffer.reserve(blockSize);
    m_written = 0;
    m_failed = !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    return !m_failed;
}

void FileSink::write(const QByteArray &bytes)
{
    write(bytes.constData(), bytes.size());
}

void FileSink::write(const char *bytes, qsizetype size)
{
    if (m_failed)
        return;
    m_buffer.append(bytes, size);
    if (m_buffer.size() >= blockSize)
        flush();
}

bool FileSink::flush()
{
    if (m_failed)
        return false;
    if (!m_buffer.isEmpty()) {
        if (m_file.write(m_buffer) != m_buffer.size()) {
            m_failed = true;
            return false;
        }
        m_written += m_buffer.size();
        m_buffer.clear();
    }
    return true;
}

bool FileSink::patch(qint64 at, const QByteArray &bytes)
{
    if (!flush())
        return false;
    if (!m_file.seek(at) || m_file.write(bytes) != bytes.size() || !m_file.seek(m_written)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool FileSink::close()
{
    const bool ok = flush();
    if (m_file.isOpen()) {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_failed = true;
    }
    return ok && !m_failed;
}

void FileSink::discard()
{
    m_buffer.clear();
    if (m_file.isOpen())
        m_file.close();
}

} // namespace sheet
