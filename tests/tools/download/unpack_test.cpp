#include "tests/support/testfolders.h"
#include "tests/tools/download/archivemaker.h"
#include "tests/tools/download/folders.h"
#include "tools/download/archiveunpacker.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using archivemaker::Entry;
using archivemaker::file;
using archivemaker::Format;
using archivemaker::makeArchive;
using namespace archiveunpack;

namespace {

TEST(ArchiveUnpack, EntryNamesStayInsideTheFolder)
{
    struct Case
    {
        QString name;
        QString path; // empty: refused
    };
    const QList<Case> cases {
        { QStringLiteral("tarvik"), QStringLiteral("tarvik") },
        { QStringLiteral("./tarvik"), QStringLiteral("tarvik") },
        { QStringLiteral("report/claim.rpt"), QStringLiteral("report/claim.rpt") },
        { QStringLiteral("report//./索赔单.rpt"), QStringLiteral("report/索赔单.rpt") },
        { QStringLiteral("report\\claim.rpt"), QStringLiteral("report/claim.rpt") },
        { QStringLiteral("a..b/..c"), QStringLiteral("a..b/..c") },
        { QStringLiteral("../tarvik"), QString() },
        { QStringLiteral("report/../../tarvik"), QString() },
        { QStringLiteral("report/.."), QString() },
        { QStringLiteral("..\\tarvik"), QString() },
        { QStringLiteral("/etc/passwd"), QString() },
        { QStringLiteral("\\windows\\system32"), QString() },
        { QStringLiteral("C:/tarvik.exe"), QString() },
        { QStringLiteral("c:tarvik.exe"), QString() },
        { QStringLiteral("tarvik.exe:stream"), QString() },
        { QStringLiteral("./"), QString() },
        { QString(), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(entryPath(c.name), c.path) << c.name.toStdString();

    EXPECT_TRUE(isSafeLinkTarget(QStringLiteral("libclient.so.1")));
    EXPECT_TRUE(isSafeLinkTarget(QStringLiteral("lib/libclient.so.1")));
    EXPECT_FALSE(isSafeLinkTarget(QStringLiteral("../libclient.so.1")));
    EXPECT_FALSE(isSafeLinkTarget(QStringLiteral("/usr/lib/libclient.so.1")));
    EXPECT_FALSE(isSafeLinkTarget(QStringLiteral(".")));
    EXPECT_FALSE(isSafeLinkTarget(QString()));
}

class Unpack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testfolders::freshFolder("unpack-target");
        m_archive = testfolders::freshFolder("unpack-archive") + QStringLiteral("/tarvik.rar");
    }

    UnpackResult unpack(const QByteArray &bytes)
    {
        QFile out(m_archive);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        out.write(bytes);
        out.close();
        return unpackArchive(m_archive, m_folder);
    }

    QString m_folder;
    QString m_archive;
};

TEST_F(Unpack, TheFormatComesFromTheContentNotTheName)
{
    const QList<Entry> entries {
        { QStringLiteral("report"), {}, Entry::Type::Folder },
        file(QStringLiteral("tarvik"), "#!/bin/sh\n", 0755),
        file(QStringLiteral("report/索赔单.rpt"), "template"),
        file(QStringLiteral("empty.txt"), QByteArray()),
    };
    for (Format format : { Format::TarGz, Format::Zip, Format::Tar, Format::SevenZip }) {
        SetUp();
        const UnpackResult result = unpack(makeArchive(format, entries));
        ASSERT_TRUE(result.ok()) << int(format) << result.message.toStdString();
        EXPECT_EQ(result.files, 3);
        const QMap<QString, QByteArray> expected {
            { QStringLiteral("report"), "<folder>" },
            { QStringLiteral("tarvik"), "#!/bin/sh\n" },
            { QStringLiteral("report/索赔单.rpt"), "template" },
            { QStringLiteral("empty.txt"), QByteArray() },
        };
        EXPECT_EQ(downloadtest::snapshot(m_folder), expected) << int(format);
    }
}

TEST_F(Unpack, KeepsLinksThatStayInside)
{
    const UnpackResult result = unpack(makeArchive(Format::TarGz,
        {
            file(QStringLiteral("lib/libclient.so.1"), "library"),
            { QStringLiteral("lib/libclient.so"), {}, Entry::Type::Symlink,
                QStringLiteral("libclient.so.1") },
            { QStringLiteral("copy.so"), {}, Entry::Type::Hardlink,
                QStringLiteral("lib/libclient.so.1") },
        }));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_TRUE(QFileInfo(m_folder + QStringLiteral("/lib/libclient.so")).isSymLink());
    QFile copy(m_folder + QStringLiteral("/copy.so"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "library");
}

TEST_F(Unpack, RefusesWhatCouldLeaveTheFolderOrIsNoArchive)
{
    struct Case
    {
        const char *what;
        QByteArray archive;
        UnpackError error;
    };
    const Entry ok = file(QStringLiteral("tarvik"), "client");
    // Bytes that do not compress, so that a cut archive really lacks part of its file.
    QByteArray noise(20000, '\0');
    quint32 seed = 12345;
    for (char &c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    const QList<Case> cases {
        { "dot-dot", makeArchive(Format::TarGz, { ok, file(QStringLiteral("../escaped"), "x") }),
            UnpackError::UnsafeEntry },
        { "dot-dot in zip",
            makeArchive(Format::Zip, { file(QStringLiteral("report/../../escaped"), "x") }),
            UnpackError::UnsafeEntry },
        { "absolute",
            makeArchive(Format::TarGz, { file(QStringLiteral("/escaped-by-an-upgrade"), "x") }),
            UnpackError::UnsafeEntry },
        { "link out",
            makeArchive(Format::TarGz,
                { { QStringLiteral("passwd"), {}, Entry::Type::Symlink,
                    QStringLiteral("/etc/passwd") } }),
            UnpackError::UnsafeEntry },
        { "link up",
            makeArchive(Format::TarGz,
                { { QStringLiteral("lib/up"), {}, Entry::Type::Symlink,
                    QStringLiteral("../..") } }),
            UnpackError::UnsafeEntry },
        { "hard link out",
            makeArchive(Format::TarGz,
                { { QStringLiteral("shadow"), {}, Entry::Type::Hardlink,
                    QStringLiteral("../../etc/shadow") } }),
            UnpackError::UnsafeEntry },
        { "pipe", makeArchive(Format::TarGz, { { QStringLiteral("pipe"), {}, Entry::Type::Fifo } }),
            UnpackError::UnsafeEntry },
        { "text", QByteArray("这不是压缩文件, just text\n").repeated(50), UnpackError::BadArchive },
        { "cut short",
            makeArchive(Format::TarGz, { file(QStringLiteral("tarvik"), noise) }).left(3000),
            UnpackError::BadArchive },
        { "zero bytes", QByteArray(), UnpackError::Empty },
        // A file list that would copy a file of the unpacking machine into the folder.
        { "mtree", QByteArray("#mtree\npasswd type=file contents=/etc/passwd\n"),
            UnpackError::BadArchive },
        { "no files",
            makeArchive(Format::TarGz, { { QStringLiteral("report"), {}, Entry::Type::Folder } }),
            UnpackError::Empty },
    };
    for (const Case &c : cases) {
        SetUp();
        const UnpackResult result = unpack(c.archive);
        EXPECT_EQ(result.error, c.error) << c.what << ": " << result.message.toStdString();
        EXPECT_FALSE(result.message.isEmpty()) << c.what;
        // Nothing ever lands beside the folder.
        EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/../escaped"))) << c.what;
    }
}

} // namespace
