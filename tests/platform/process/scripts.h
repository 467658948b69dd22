#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small shell scripts the process tests start as programs; the layer itself starts them
// directly, never through a shell.
namespace processtest {

// Writes an executable script with this body below "#!/bin/sh" and answers its path.
QString writeScript(const QString &folder, const QString &name, const QByteArray &body);

// A script that writes its arguments after the first one, each ended by a NUL byte, to
// the file its first argument names, which appears only once complete.
QString argumentRecorder(const QString &folder);
// The arguments the recorder wrote; ok is false when the file is missing or cut short.
QStringList recordedArguments(const QString &file, bool *ok);

} // namespace processtest
