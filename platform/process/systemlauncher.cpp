#include "platform/process/systemlauncher.h"

#include "platform/dialogs/modaldepth.h"
#include "platform/process/inputblocker.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

LaunchResult failure(LaunchError error, const QString &message)
{
    LaunchResult result;
    result.error = error;
    result.message = message;
    return result;
}

// The program file to run, or the reason there is none. A bare name is looked up on the
// search path, as the system would; anything with a folder in it is taken as a path.
LaunchResult resolveProgram(const QString &program, QString *path)
{
    if (program.isEmpty())
        return failure(LaunchError::ProgramMissing, QStringLiteral("没有指定要启动的程序"));
    const bool bareName = !program.contains(u'/') && !program.contains(u'\\');
    QString candidate = program;
    if (bareName) {
        candidate = QStandardPaths::findExecutable(program);
        if (candidate.isEmpty())
            return failure(LaunchError::ProgramMissing, QStringLiteral("找不到程序 ") + program);
    }
    const QFileInfo info(candidate);
    if (!info.exists())
        return failure(LaunchError::ProgramMissing, QStringLiteral("程序不存在: ") + program);
    if (info.isDir() || !info.isExecutable())
        return failure(LaunchError::NotExecutable, QStringLiteral("程序不能执行: ") + program);
    *path = info.absoluteFilePath();
    return {};
}

void prepare(QProcess &process, const QString &path, const ProgramStart &start)
{
    process.setProgram(path);
    process.setArguments(start.arguments);
    if (!start.workingFolder.isEmpty())
        process.setWorkingDirectory(start.workingFolder);
}

QString startFailure(const QString &program, const QProcess &process)
{
    QString text = QStringLiteral("程序启动失败: ") + program;
    if (!process.errorString().isEmpty())
        text += QStringLiteral(" (") + process.errorString() + u')';
    return text;
}

} // namespace

LaunchResult SystemLauncher::startDetached(const ProgramStart &start)
{
    QString path;
    LaunchResult result = resolveProgram(start.program, &path);
    if (!result.ok())
        return result;
    if (!start.workingFolder.isEmpty() && !QFileInfo(start.workingFolder).isDir())
        return failure(LaunchError::StartFailed,
            QStringLiteral("程序的工作文件夹不存在: ") + start.workingFolder);

    QProcess process;
    prepare(process, path, start);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return failure(LaunchError::StartFailed, startFailure(start.program, process));
    result.processId = pid;
    return result;
}

LaunchResult SystemLauncher::runAndWait(const ProgramRun &run)
{
    QString path;
    LaunchResult result = resolveProgram(run.start.program, &path);
    if (!result.ok())
        return result;

    QProcess process;
    prepare(process, path, run.start);
    // Nobody reads the program's output, so it must not fill a pipe and stall the program.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    QEventLoop loop;
    bool ended = false;
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    process.start();
    if (!process.waitForStarted())
        return failure(LaunchError::StartFailed, startFailure(run.start.program, process));

    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    if (run.timeoutMs > 0)
        timeout.start(run.timeoutMs);

    {
        // Counted as a modal, so timers that wait for modals defer their ticks, and with
        // input blocked, so the windows paint but cannot act behind the program's back.
        ModalScope modal;
        InputBlocker blocker;
        if (!ended)
            loop.exec();
    }

    if (timedOut && !ended) {
        process.kill();
        process.waitForFinished();
        return failure(LaunchError::TimedOut,
            QStringLiteral("程序在 %1 毫秒内没有结束，已被终止: ").arg(run.timeoutMs)
                + run.start.program);
    }
    if (process.exitStatus() == QProcess::CrashExit)
        return failure(LaunchError::Crashed, QStringLiteral("程序异常结束: ") + run.start.program);
    result.exitCode = process.exitCode();
    return result;
}

LaunchResult SystemLauncher::openExternally(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return {};
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                            : url.toDisplayString(QUrl::RemoveUserInfo);
    return failure(LaunchError::OpenFailed, QStringLiteral("没有能打开它的程序: ") + shown);
}
