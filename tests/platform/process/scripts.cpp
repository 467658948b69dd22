#include "tests/platform/process/scripts.h"

#include <QFile>

namespace processtest {

QString writeScript(const QString &folder, const QString &name, const QByteArray &body)
{
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString argumentRecorder(const QString &folder)
{
    return writeScript(folder, QStringLiteral("record-arguments"),
        "out=\"$1\"\n"
        "shift\n"
        ": > \"$out.part\"\n"
        "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out.part\"; done\n"
        "mv \"$out.part\" \"$out\"\n");
}

QStringList recordedArguments(const QString &file, bool *ok)
{
    QFile in(file);
    *ok = in.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    QByteArray bytes = in.readAll();
    QStringList arguments;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\0');
        if (end < 0) {
            *ok = false;
            break;
        }
        arguments.append(QString::fromUtf8(bytes.left(end)));
        bytes.remove(0, end + 1);
    }
    return arguments;
}

} // namespace processtest
