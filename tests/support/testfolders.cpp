#include "tests/support/testfolders.h"

#include <QDir>
#include <QTemporaryDir>

namespace testfolders {

QTemporaryDir &programDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString programFolder()
{
    return programDir().path();
}

QString freshFolder(const QString &name)
{
    QDir folder(programFolder() + QStringLiteral("/") + name);
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    return folder.path();
}

QString fixture(const QString &relative)
{
    return QStringLiteral(TARVIK_SOURCE_DIR "/tests/") + relative;
}

} // namespace testfolders
