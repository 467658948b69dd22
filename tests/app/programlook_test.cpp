#include "app/programlook.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(ProgramLook, TheIconIsTheProgramsOwnInEverySizeAWindowAsksFor)
{
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : { 16, 32, 48, 256 }) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size));
        EXPECT_EQ(pixmap.size(), QSize(size, size)) << size;
    }
    applyProgramLook(*qApp);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    QWidget window;
    EXPECT_EQ(window.windowIcon().pixmap(32).toImage(), icon.pixmap(32).toImage());
}

TEST(ProgramLook, QtsOwnDialogTextsAreChinese)
{
    ASSERT_TRUE(installQtTranslations(*qApp))
        << "no qtbase_zh_CN.qm in " << qtTranslationFolders().join(u' ').toStdString();
    // The columns of the file dialog's list and its buttons.
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("名称"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Size"), QStringLiteral("体积"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Open"));
}
