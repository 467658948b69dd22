// Shared main of every test executable: Qt's offscreen platform, the C locale, a fixed
// DPI, a temporary program folder, the program's own application class (so exceptions
// escaping event handlers take the program's error route), and a dialog script that fails
// the running test at any box nobody scripted instead of waiting for an operator.
#include "platform/dialogs/application.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/files/programfolders.h"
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
    Application app(argc, argv, QStringLiteral("配套厂客户端"));
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    programfolders::overrideFolders(testfolders::programFolder(), testfolders::programFolder());
    DialogScript nothingScripted;
    return RUN_ALL_TESTS();
}
