#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace sheet {

// The members of a zip archive held in memory, stored or deflated, as the Office Open XML
// workbooks are packed. Archives split over several files or in the 64-bit form are refused.
class ZipReader
{
public:
    // False, with errorString(), when the data is no zip archive this reader understands.
    bool open(const QByteArray &archive);
    bool contains(const QString &name) const { return m_entries.contains(name); }
    // The member's unpacked bytes; false, with errorString(), when it is missing or damaged.
    bool read(const QString &name, QByteArray &content);
    QString errorString() const { return m_error; }

    // A member never unpacks beyond this, whatever its header claims.
    static constexpr qint64 kMaxMemberSize = 512LL * 1024 * 1024;

private:
    struct Entry
    {
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localHeader = 0;
    };
    bool fail(const QString &error);

    QByteArray m_archive;
    QHash<QString, Entry> m_entries;
    QString m_error;
};

} // namespace sheet
