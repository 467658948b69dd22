#pragma once

#include "platform/files/programfolders.h"
#include "tests/support/testfolders.h"

#include <QString>
#include <gtest/gtest.h>

// Points the program's write folder at a fresh folder for one test, so that the log
// files a test reads hold only its own lines.
class LogFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = testfolders::freshFolder(
            QString::fromLatin1(info->test_suite_name()) + QLatin1Char('_') + info->name());
        programfolders::overrideFolders(m_folder, m_folder);
    }
    void TearDown() override
    {
        programfolders::overrideFolders(testfolders::programFolder(), testfolders::programFolder());
    }

    QString m_folder;
};
