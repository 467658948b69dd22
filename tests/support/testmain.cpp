// Shared main of every test executable: Qt's offscreen platform, the C locale, a fixed
// DPI, and a temporary program folder, then GoogleTest.
#include "platform/files/programfolders.h"
#include "tests/support/testfolders.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    programfolders::overrideFolders(testfolders::programFolder(), testfolders::programFolder());
    return RUN_ALL_TESTS();
}
