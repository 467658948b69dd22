#include "platform/files/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace programfolders {
namespace {

QMutex mutex;
QString overriddenInstall;
QString overriddenWrite;

bool isWritableFolder(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe-XXXXXX"));
    return probe.open();
}

} // namespace

QString installFolder()
{
    QMutexLocker lock(&mutex);
    if (!overriddenInstall.isEmpty())
        return overriddenInstall;
    return QCoreApplication::applicationDirPath();
}

QString writeFolder()
{
    {
        QMutexLocker lock(&mutex);
        if (!overriddenWrite.isEmpty())
            return overriddenWrite;
    }
    // Decided once per run: the answer must not change while files are being written.
    static const QString folder = [] {
        const QString exeFolder = QCoreApplication::applicationDirPath();
        if (isWritableFolder(exeFolder))
            return exeFolder;
        QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(data);
        return data;
    }();
    return folder;
}

QString installedPath(const QString &relative)
{
    return QDir(installFolder()).filePath(relative);
}

QString writePath(const QString &relative)
{
    return QDir(writeFolder()).filePath(relative);
}

QString configFile()
{
    const QString target = writePath(QStringLiteral("config.ini"));
    if (!QFileInfo::exists(target)) {
        const QString shipped = installedPath(QStringLiteral("config.ini"));
        if (shipped != target && QFileInfo::exists(shipped) && QFile::copy(shipped, target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                              | QFile::ReadOther);
    }
    return target;
}

void overrideFolders(const QString &install, const QString &write)
{
    QMutexLocker lock(&mutex);
    overriddenInstall = install;
    overriddenWrite = write;
}

} // namespace programfolders
