#include "supply/labelprinter.h"

#include "core/connection/clientconfig.h"
#include "core/services/logfiles.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/modaldepth.h"
#include "platform/files/programfolders.h"
#include "platform/ini/inifile.h"
#include "platform/process/externalprograms.h"
#include "platform/process/inputblocker.h"
#include "platform/text/trim.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString kSection = QStringLiteral("barcode");
constexpr int kPauseBeforeStartMs = 350;

void tell(const QString &text)
{
    MessageRequest request;
    request.title = QStringLiteral("错误");
    request.text = text;
    Dialogs::message(request);
}

void logQuietly(const QString &text)
{
    try {
        WriteLog(text);
    } catch (const LogWriteError &) {
        // What the log was to keep has been told or is harmless; an unwritable log must
        // not stop the printing.
    }
}

// The pause the label program is given before it starts, with the windows painting and
// taking no input, as during the wait for the program itself.
void pauseBeforeStart()
{
    ModalScope modal;
    InputBlocker blocker;
    QEventLoop loop;
    QTimer::singleShot(kPauseBeforeStartMs, &loop, &QEventLoop::quit);
    loop.exec();
}

bool isStartFailure(LaunchError error)
{
    return error == LaunchError::ProgramMissing || error == LaunchError::NotExecutable
        || error == LaunchError::StartFailed;
}

} // namespace

namespace labelprinter {

QString programPath()
{
#ifdef Q_OS_WIN
    return programfolders::installedPath(QStringLiteral("CodeBarPrint.exe"));
#else
    return programfolders::installedPath(QStringLiteral("CodeBarPrint"));
#endif
}

QString exchangeFilePath()
{
    return programfolders::installedPath(QStringLiteral("barcode.ini"));
}

partlabels::LabelPhones phones()
{
    const IniFile config = clientconfig::open();
    const QString section = QStringLiteral("Labels");
    return { text::Trim(config.readString(
                 section, QStringLiteral("LabelServicePhone"), QStringLiteral("400-660-8899"))),
        text::Trim(config.readString(
            section, QStringLiteral("LabelPartsPhone"), QStringLiteral("0717-6578800"))) };
}

} // namespace labelprinter

LabelPrint PrintPartLabel(
    const QString &code, const QString &name, const QString &englishName, int copies)
{
    const QString program = labelprinter::programPath();
    const QString exchangeFile = labelprinter::exchangeFilePath();
    if (!QFileInfo::exists(program)) {
        tell(QStringLiteral("打印控件不存在，请检查CodeBarPrint.exe 文件"));
        return LabelPrint::ProgramMissing;
    }
    if (!QFileInfo::exists(exchangeFile)) {
        tell(QStringLiteral("打印标签配置文件不存在，请检查barcode.ini文件"));
        return LabelPrint::ExchangeFileMissing;
    }

    IniFile labels(exchangeFile);
    labels.writeString(kSection, QStringLiteral("code"), partlabels::iniLine(code));
    labels.writeString(kSection, QStringLiteral("text"),
        partlabels::iniLine(
            partlabels::labelText(code, name, englishName, labelprinter::phones())));
    labels.writeString(kSection, QStringLiteral("num"), QString::number(qMax(copies, 1)));

    pauseBeforeStart();
    ProgramRun run;
    run.start.program = program;
    run.start.workingFolder = programfolders::installFolder();
    const LaunchResult result = ExternalPrograms::runAndWait(run);
    if (isStartFailure(result.error)) {
        logQuietly(QStringLiteral("标签打印程序启动失败:") + result.message);
        tell(QStringLiteral("标签打印程序启动失败：") + result.message);
        return LabelPrint::StartFailed;
    }
    if (!result.ok())
        logQuietly(QStringLiteral("标签打印程序异常结束:") + result.message);
    else if (result.exitCode != 0)
        logQuietly(QStringLiteral("标签打印程序结束代码%1: %2").arg(result.exitCode).arg(code));
    return LabelPrint::Printed;
}
