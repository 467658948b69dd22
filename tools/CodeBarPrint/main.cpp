// The label program of part-label printing: prints the label that the client left in
// barcode.ini beside this program (labeljob.h), then ends. Exit code 0 when it printed, 1
// when the file holds no label, 2 when printing failed.
#include "platform/ini/inifile.h"
#include "tools/CodeBarPrint/labeljob.h"
#include "tools/CodeBarPrint/labelrender.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const IniFile file(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("barcode.ini")));
    const labeljob::Job job = labeljob::readJob(file);
    if (job.code.isEmpty() && job.items.isEmpty()) {
        std::fprintf(stderr, "CodeBarPrint: no label in %s\n", qPrintable(file.path()));
        return 1;
    }
    QString error;
    if (!labelrender::print(job, labeljob::readSettings(file), &error)) {
        std::fprintf(stderr, "CodeBarPrint: %s\n", qPrintable(error));
        return 2;
    }
    return 0;
}
