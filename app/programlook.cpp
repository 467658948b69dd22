#include "app/programlook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QIcon programIcon()
{
    QIcon icon;
    for (const int size : { 16, 32, 48, 256 })
        icon.addFile(QStringLiteral(":/app/resources/tarvik-%1.png").arg(size), QSize(size, size));
    return icon;
}

QStringList qtTranslationFolders()
{
    return { QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
}

bool installQtTranslations(QCoreApplication &application)
{
    // The program speaks Chinese whatever the machine's locale, so Qt's texts must too.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    for (const QString &folder : qtTranslationFolders()) {
        auto *translator = new QTranslator(&application);
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            application.installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

void applyProgramLook(QCoreApplication &application)
{
    if (qobject_cast<QApplication *>(&application))
        QApplication::setWindowIcon(programIcon());
    installQtTranslations(application);
}
