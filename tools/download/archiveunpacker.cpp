#include "tools/download/archiveunpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace archiveunpack {

namespace {

QStringList parts(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return name.split(separators);
}

bool isAbsolute(const QString &name)
{
    return name.startsWith(u'/') || name.startsWith(u'\\');
}

UnpackResult failure(UnpackError error, const QString &message)
{
    UnpackResult result;
    result.error = error;
    result.message = message;
    return result;
}

QString archiveMessage(archive *handle)
{
    const char *text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QStringLiteral("未知错误");
}

QString nameOf(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return {};
}

struct ReadCloser
{
    void operator()(archive *handle) const { archive_read_free(handle); }
};
struct WriteCloser
{
    void operator()(archive *handle) const { archive_write_free(handle); }
};

enum class CopyOutcome { Done, ReadFailed, WriteFailed };

CopyOutcome copyData(archive *from, archive *to)
{
    for (;;) {
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int read = archive_read_data_block(from, &block, &size, &offset);
        if (read == ARCHIVE_EOF)
            return CopyOutcome::Done;
        if (read < ARCHIVE_WARN)
            return CopyOutcome::ReadFailed;
        if (archive_write_data_block(to, block, size, offset) < ARCHIVE_WARN)
            return CopyOutcome::WriteFailed;
    }
}

} // namespace

QString entryPath(const QString &name)
{
    if (name.isEmpty() || isAbsolute(name))
        return {};
    QStringList kept;
    for (const QString &part : parts(name)) {
        if (part.isEmpty() || part == u'.')
            continue;
        // ":" names a drive or another stream of a file on Windows.
        if (part == QStringLiteral("..") || part.contains(u':'))
            return {};
        kept.append(part);
    }
    return kept.join(u'/');
}

bool isSafeLinkTarget(const QString &target)
{
    return !entryPath(target).isEmpty();
}

UnpackResult unpackArchive(const QString &archivePath, const QString &folder)
{
    // The disk writer refuses to write through a symbolic link anywhere in a path, so the
    // folder is named without any.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return failure(UnpackError::WriteFailed, QStringLiteral("解压文件夹不存在: ") + folder);

    std::unique_ptr<archive, ReadCloser> reader(archive_read_new());
    archive_read_support_filter_all(reader.get());
    // Every format that carries its files inside it. Not mtree, which names files on the
    // machine that unpacks it and would copy them in, nor raw, which takes any bytes.
    for (auto support : { archive_read_support_format_7zip, archive_read_support_format_ar,
             archive_read_support_format_cab, archive_read_support_format_cpio,
             archive_read_support_format_empty, archive_read_support_format_iso9660,
             archive_read_support_format_lha, archive_read_support_format_rar,
             archive_read_support_format_rar5, archive_read_support_format_tar,
             archive_read_support_format_xar, archive_read_support_format_zip })
        support(reader.get());
#ifdef Q_OS_WIN
    const int opened = archive_read_open_filename_w(
        reader.get(), reinterpret_cast<const wchar_t *>(archivePath.utf16()), 64 * 1024);
#else
    const int opened
        = archive_read_open_filename(reader.get(), QFile::encodeName(archivePath), 64 * 1024);
#endif
    if (opened != ARCHIVE_OK) {
        // Opening already looks for a known format.
        const bool readable = QFile(archivePath).open(QIODevice::ReadOnly);
        return failure(UnpackError::BadArchive,
            (readable ? QStringLiteral("升级文件不是可识别的压缩文件: ")
                      : QStringLiteral("无法读取升级文件: "))
                + archiveMessage(reader.get()));
    }

    std::unique_ptr<archive, WriteCloser> writer(archive_write_disk_new());
    // No owner, no set-id bits; and should our own checks ever miss a name, the writer
    // still refuses ".." and paths through links.
    archive_write_disk_set_options(writer.get(),
        ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    UnpackResult result;
    bool first = true;
    for (;;) {
        archive_entry *entry = nullptr;
        const int next = archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF)
            break;
        if (next < ARCHIVE_WARN)
            return failure(UnpackError::BadArchive,
                (first ? QStringLiteral("升级文件不是可识别的压缩文件: ")
                       : QStringLiteral("升级文件已损坏: "))
                    + archiveMessage(reader.get()));
        first = false;

        const QString name = nameOf(entry);
        const QString path = entryPath(name);
        const mode_t type = archive_entry_filetype(entry);
        if (path.isEmpty()) {
            if (type == AE_IFDIR && !name.isEmpty() && !isAbsolute(name)
                && !parts(name).contains(QStringLiteral("..")))
                continue; // "./" and the like: the folder itself
            return failure(
                UnpackError::UnsafeEntry, QStringLiteral("升级文件含有不安全的路径: ") + name);
        }

        if (const char *hardlink = archive_entry_hardlink_utf8(entry)) {
            const QString target = entryPath(QString::fromUtf8(hardlink));
            if (target.isEmpty())
                return failure(UnpackError::UnsafeEntry,
                    QStringLiteral("升级文件含有指向外部的链接: ") + name);
            archive_entry_update_hardlink_utf8(entry, (root + u'/' + target).toUtf8().constData());
        } else if (type == AE_IFLNK) {
            const char *target = archive_entry_symlink_utf8(entry);
            if (!target || !isSafeLinkTarget(QString::fromUtf8(target)))
                return failure(UnpackError::UnsafeEntry,
                    QStringLiteral("升级文件含有指向外部的链接: ") + name);
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return failure(UnpackError::UnsafeEntry,
                QStringLiteral("升级文件含有不能安装的条目 (设备或管道): ") + name);
        }
        archive_entry_update_pathname_utf8(entry, (root + u'/' + path).toUtf8().constData());

        const QString failedEntry = QStringLiteral("解压失败 ") + name + QStringLiteral(": ");
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            return failure(UnpackError::WriteFailed, failedEntry + archiveMessage(writer.get()));
        if (archive_entry_size(entry) > 0) {
            switch (copyData(reader.get(), writer.get())) {
            case CopyOutcome::Done:
                break;
            case CopyOutcome::ReadFailed:
                return failure(UnpackError::BadArchive,
                    QStringLiteral("升级文件已损坏: ") + archiveMessage(reader.get()));
            case CopyOutcome::WriteFailed:
                return failure(
                    UnpackError::WriteFailed, failedEntry + archiveMessage(writer.get()));
            }
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            return failure(UnpackError::WriteFailed, failedEntry + archiveMessage(writer.get()));
        if (type != AE_IFDIR)
            ++result.files;
    }
    if (archive_write_close(writer.get()) < ARCHIVE_WARN)
        return failure(
            UnpackError::WriteFailed, QStringLiteral("解压失败: ") + archiveMessage(writer.get()));
    if (result.files == 0)
        return failure(UnpackError::Empty, QStringLiteral("升级文件中没有任何文件"));
    return result;
}

} // namespace archiveunpack
