#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds archives in memory for the upgrader tests, including the hostile ones no packing
// tool would make (names with "..", absolute names, links out, pipes).
namespace archivemaker {

struct Entry
{
    enum class Type { File, Folder, Symlink, Hardlink, Fifo };
    QString name;
    QByteArray content; // files
    Type type = Type::File;
    QString target; // links
    int mode = 0644;
};

enum class Format { TarGz, Zip, Tar, SevenZip };

QByteArray makeArchive(Format format, const QList<Entry> &entries);

inline Entry file(const QString &name, const QByteArray &content, int mode = 0644)
{
    return { name, content, Entry::Type::File, {}, mode };
}

} // namespace archivemaker
