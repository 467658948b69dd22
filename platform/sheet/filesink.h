#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace sheet {

// An output file that gathers writes into large blocks and remembers the first failure,
// so writers check once per row instead of after every few bytes.
class FileSink
{
public:
    bool open(const QString &path);
    void write(const QByteArray &bytes);
    void write(const char *bytes, qsizetype size);
    bool flush();
    // Overwrites bytes already written (a length or count known only later).
    bool patch(qint64 at, const QByteArray &bytes);
    // Flushes and closes; false when anything failed since open().
    bool close();
    void discard();
    bool failed() const { return m_failed; }
    QString errorString() const { return m_file.errorString(); }
    qint64 position() const { return m_written + m_buffer.size(); }

private:
    QFile m_file;
    QByteArray m_buffer;
    qint64 m_written = 0;
    bool m_failed = false;
};

} // namespace sheet
