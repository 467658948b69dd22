#include "tools/download/programreplacer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace programreplace {

namespace {

// A file or link path that exists, a dangling link included.
bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// What has been done so far, to undo it in reverse order.
class Journal
{
public:
    Journal(const QString &programFolder, const QString &backupFolder)
        : m_program(programFolder)
        , m_backup(backupFolder)
    { }

    void createdFolder(const QString &relative) { m_steps.append({ Step::Folder, relative }); }
    void backedUp(const QString &relative) { m_steps.append({ Step::Backup, relative }); }
    void placed(const QString &relative) { m_steps.append({ Step::Placed, relative }); }

    // The steps that could not be undone; empty when the folder is as it was.
    QStringList rollBack() const
    {
        QStringList failed;
        for (auto step = m_steps.crbegin(); step != m_steps.crend(); ++step) {
            const QString target = m_program + u'/' + step->relative;
            bool undone = true;
            switch (step->kind) {
            case Step::Placed:
                undone = QFile::remove(target);
                break;
            case Step::Backup:
                undone = QFile::rename(m_backup + u'/' + step->relative, target);
                break;
            case Step::Folder:
                undone = QDir(m_program).rmdir(step->relative);
                break;
            }
            if (!undone)
                failed.append(step->relative);
        }
        return failed;
    }

private:
    struct Step
    {
        enum Kind { Folder, Backup, Placed } kind;
        QString relative;
    };
    QString m_program;
    QString m_backup;
    QList<Step> m_steps;
};

QStringList stagedEntries(const QString &staging)
{
    QStringList entries;
    QDirIterator it(staging, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    const QDir root(staging);
    while (it.hasNext())
        entries.append(root.relativeFilePath(it.next()));
    // A folder sorts before what it holds, so it is made first.
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

ReplaceResult replaceProgramFiles(
    const QString &staging, const QString &programFolder, const QString &backupFolder)
{
    ReplaceResult result;
    const QString backupName = QFileInfo(backupFolder).fileName();
    const QStringList entries = stagedEntries(staging);
    for (const QString &relative : entries) {
        if (relative == backupName || relative.startsWith(backupName + u'/')) {
            result.ok = false;
            result.message = QStringLiteral("升级文件不能含有备份文件夹 ") + backupName;
            return result;
        }
    }
    if (QFileInfo::exists(backupFolder) && !QDir(backupFolder).removeRecursively()) {
        result.ok = false;
        result.message = QStringLiteral("无法清空备份文件夹 ") + backupFolder;
        return result;
    }

    Journal journal(programFolder, backupFolder);
    QString failure;
    for (const QString &relative : entries) {
        const QString source = staging + u'/' + relative;
        const QString target = programFolder + u'/' + relative;
        const QFileInfo staged(source);
        const QFileInfo existing(target);
        if (staged.isDir() && !staged.isSymLink()) {
            if (existing.isDir() && !existing.isSymLink())
                continue;
            if (present(target)) {
                failure = QStringLiteral("文件夹的位置上已有文件: ") + relative;
                break;
            }
            if (!QDir(programFolder).mkdir(relative)) {
                failure = QStringLiteral("无法建立文件夹: ") + relative;
                break;
            }
            journal.createdFolder(relative);
            continue;
        }
        if (present(target)) {
            if (existing.isDir() && !existing.isSymLink()) {
                failure = QStringLiteral("文件的位置上已有文件夹: ") + relative;
                break;
            }
            const QString backup = backupFolder + u'/' + relative;
            if (!QDir().mkpath(QFileInfo(backup).absolutePath())
                || !QFile::rename(target, backup)) {
                failure = QStringLiteral("无法备份文件: ") + relative;
                break;
            }
            journal.backedUp(relative);
            ++result.replaced;
        } else {
            ++result.added;
        }
        if (!QFile::rename(source, target)) {
            failure = QStringLiteral("无法替换文件: ") + relative;
            break;
        }
        journal.placed(relative);
    }
    if (failure.isEmpty())
        return result;

    result.ok = false;
    result.replaced = result.added = 0;
    const QStringList notUndone = journal.rollBack();
    result.message = failure;
    if (notUndone.isEmpty()) {
        result.message += QStringLiteral("。原来的程序文件已恢复。");
        QDir(backupFolder).removeRecursively();
    } else
        result.message += QStringLiteral("。以下文件未能恢复，原文件在 ") + backupFolder
            + QStringLiteral(": ") + notUndone.join(QStringLiteral(", "));
    return result;
}

} // namespace programreplace
