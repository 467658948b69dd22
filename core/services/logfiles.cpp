#include "core/services/logfiles.h"

#include "platform/files/programfolders.h"
#include "platform/net/credentialscrubber.h"
#include "platform/text/gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

// Left alive on purpose: a check thread that outlives the server selection may still log
// while the program ends, after static objects have been destroyed.
std::mutex &logMutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

const QString kLongTimeFormat = QStringLiteral("H:mm:ss");
const QString kShortDateFormat = QStringLiteral("yyyy/M/d");

QString dayDigits(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

void appendLine(const QString &path, const QString &line)
{
    const QByteArray bytes = text::toGbk(line) + QByteArrayLiteral("\r\n");
    std::lock_guard lock(logMutex());
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw LogWriteError("cannot create the log folder " + folder.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw LogWriteError("cannot open the log file " + path.toStdString() + ": "
            + file.errorString().toStdString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw LogWriteError("cannot write the log file " + path.toStdString() + ": "
            + file.errorString().toStdString());
}

} // namespace

void WriteLog(const QString &text)
{
    logfiles::writeLogAt(QDateTime::currentDateTime(), text);
}

void WriteExeLog(const QString &text)
{
    logfiles::writeExeLogAt(QDateTime::currentDateTime(), text);
}

namespace logfiles {

void writeLogAt(const QDateTime &now, const QString &text)
{
    appendLine(logFilePath(now.date()), logLine(now.time(), text));
}

void writeExeLogAt(const QDateTime &now, const QString &text)
{
    appendLine(exeLogFilePath(now.date()), exeLogLine(now, text));
}

QString logFolder()
{
    return programfolders::writePath(QStringLiteral("Logs"));
}

QString logFilePath(const QDate &day)
{
    return QDir(logFolder()).filePath(dayDigits(day) + QStringLiteral(".log"));
}

QString exeLogFilePath(const QDate &day)
{
    // Only the extension of the file name goes ("client.exe" gives "client"); a dot in the
    // folder path stays.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return programfolders::writePath(base + dayDigits(day) + QStringLiteral(".log"));
}

QString logLine(const QTime &time, const QString &text)
{
    return time.toString(kLongTimeFormat) + QLatin1Char(':') + net::stripUrlCredentials(text);
}

QString exeLogLine(const QDateTime &when, const QString &text)
{
    QString stamp = when.date().toString(kShortDateFormat);
    if (when.time() != QTime(0, 0))
        stamp += QLatin1Char(' ') + when.time().toString(kLongTimeFormat);
    return stamp + QStringLiteral(" : ") + net::stripUrlCredentials(text);
}

QString untrustedText(const QString &text, int maxChars)
{
    QString flat = text.left(maxChars + 1);
    for (QChar &c : flat) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (flat.size() > maxChars)
        flat = flat.left(maxChars) + QStringLiteral("...");
    return flat;
}

} // namespace logfiles
