// This executable's own main: the same setup as the shared test main, except that the
// QApplication is the program's Application, so that the exception route is tested through
// Qt's real event delivery. Boxes nobody scripted fail the test instead of waiting.
#include "platform/dialogs/application.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/files/programfolders.h"
#include "tests/platform/dialogs/testtitle.h"
#include "tests/support/testfolders.h"

#include <QFont>
#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", "1");
    std::setlocale(LC_ALL, "C.UTF-8");
    QLocale::setDefault(QLocale::c());

    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv, testTitle());
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    programfolders::overrideFolders(testfolders::programFolder(), testfolders::programFolder());
    DialogScript nothingScripted;
    return RUN_ALL_TESTS();
}
