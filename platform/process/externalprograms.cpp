#include "platform/process/externalprograms.h"

#include "platform/net/httpclient.h"
#include "platform/process/systemlauncher.h"

#include <QFileInfo>

namespace {

ProgramLauncher *installed = nullptr;

ProgramLauncher &current()
{
    if (installed)
        return *installed;
    static SystemLauncher system;
    return system;
}

LaunchResult failure(LaunchError error, const QString &message)
{
    LaunchResult result;
    result.error = error;
    result.message = message;
    return result;
}

} // namespace

LaunchResult ExternalPrograms::startDetached(const ProgramStart &start)
{
    return current().startDetached(start);
}

LaunchResult ExternalPrograms::runAndWait(const ProgramRun &run)
{
    return current().runAndWait(run);
}

LaunchResult ExternalPrograms::openUrl(const QUrl &url)
{
    if (url.isLocalFile())
        return openDocument(url.toLocalFile());
    // Addresses come from server data; another scheme could make the desktop run a
    // program or a script of the server's choosing.
    if (!net::isHandOverUrl(url))
        return failure(LaunchError::AddressRefused,
            QStringLiteral("只能打开 http 或 https 地址: ")
                + url.toDisplayString(QUrl::RemoveUserInfo));
    return current().openExternally(url);
}

LaunchResult ExternalPrograms::openDocument(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return failure(LaunchError::DocumentMissing, QStringLiteral("文件不存在: ") + path);
    return current().openExternally(QUrl::fromLocalFile(info.absoluteFilePath()));
}

ProgramLauncher *ExternalPrograms::setLauncher(ProgramLauncher *launcher)
{
    ProgramLauncher *previous = installed;
    installed = launcher;
    return previous;
}

ProgramLauncher *ExternalPrograms::launcher()
{
    return &current();
}
