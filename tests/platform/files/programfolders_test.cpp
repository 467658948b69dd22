#include "platform/files/programfolders.h"
#include "tests/support/testfolders.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ProgramFolders, ConfigIsSeededFromTheShippedCopyOnce)
{
    const QString install = testfolders::freshFolder("install");
    const QString write = testfolders::freshFolder("write");
    programfolders::overrideFolders(install, write);

    QFile shipped(install + "/config.ini");
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("[IP]\r\nport=211\r\n");
    shipped.close();
    QFile::setPermissions(shipped.fileName(), QFile::ReadOwner);

    const QString config = programfolders::configFile();
    EXPECT_EQ(config, write + "/config.ini");
    QFile copy(config);
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite)) << "the seeded copy must be writable";
    EXPECT_EQ(copy.readAll(), QByteArray("[IP]\r\nport=211\r\n"));
    copy.write("x=1\r\n");
    copy.close();

    // Once it exists, the write folder's copy is the one read, whatever ships.
    EXPECT_EQ(programfolders::configFile(), config);
    QFile again(config);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().endsWith("x=1\r\n"));

    programfolders::overrideFolders(testfolders::programFolder(), testfolders::programFolder());
}
