#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <stdexcept>

// The two daily log files of the client, plain GBK text with one CR LF line per event.
//
//   WriteLog     Logs/<yyyymmdd>.log in the write folder, lines "H:mm:ss:" + text; the
//                connection, server selection and file transfers write here.
//   WriteExeLog  <executable name less its extension><yyyymmdd>.log in the write folder,
//                lines "yyyy/M/d H:mm:ss : " + text; the early-return windows, the
//                work-order list and the document-photo download write here.
//
// The date and time are rendered in the Chinese system defaults the program was written
// for (long time "H:mm:ss", short date "yyyy/M/d"), fixed here rather than taken from the
// machine's locale, so that the files read the same on every system.
//
// Both writers take one process-wide lock from opening to closing the file, because the
// server checks of server selection log from their own threads. Every text passes through
// the credential scrubber first, so no user:password pair of an address reaches a file.
// A folder or file that cannot be created or written throws LogWriteError.

class LogWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void WriteLog(const QString &text);
void WriteExeLog(const QString &text);

namespace logfiles {

// The same writers at a given local time, for callers that must not depend on the clock.
void writeLogAt(const QDateTime &now, const QString &text);
void writeExeLogAt(const QDateTime &now, const QString &text);

QString logFolder();
QString logFilePath(const QDate &day);
QString exeLogFilePath(const QDate &day);

// The lines without their line end.
QString logLine(const QTime &time, const QString &text);
// The time is left out at exactly midnight, as the system's date-time rendering does.
QString exeLogLine(const QDateTime &when, const QString &text);

// Text from outside the program (a web service's answer) made fit for one log line: line
// breaks and other control characters become blanks and it is cut to maxChars characters,
// with "..." marking the cut.
QString untrustedText(const QString &text, int maxChars = 512);

} // namespace logfiles
