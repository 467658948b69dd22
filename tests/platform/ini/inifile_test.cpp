#include "platform/ini/inifile.h"
#include "platform/text/gbk.h"
#include "tests/support/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// fixtures/config.ini is a configuration file as a Windows program writes it: code page
// 936, CR LF line ends, a comment, blank lines, blanks around names and values, a quoted
// value, duplicate keys and a duplicate section, and Chinese text whose second bytes
// are '\' and ']' (乗 is 81 5C, 竇 is B8 5D).
QByteArray fixtureBytes()
{
    QFile file(testfolders::fixture(QStringLiteral("platform/ini/fixtures/config.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray gbk(const char16_t *text)
{
    return text::toGbk(QString::fromUtf16(text));
}

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testfolders::freshFolder(QStringLiteral("ini"));
        m_original = fixtureBytes();
        ASSERT_FALSE(m_original.isEmpty());
        writeBytes(path(), m_original);
    }
    QString path() const { return m_folder + QStringLiteral("/config.ini"); }

    QString m_folder;
    QByteArray m_original;
};

TEST_F(IniFileTest, ReadsAWindowsFileAsWindowsDoes)
{
    struct Case
    {
        const char16_t *section;
        const char16_t *key;
        const char16_t *expected; // "<default>" when missing
    };
    const Case cases[] = {
        { u"IP", u"port", u"211" },
        { u"ip", u"PORT", u"211" }, // the later [ip] does not count
        { u" IP ", u" port ", u"211" },
        { u"IP", u"computerserver1", u"10.1.1.5" },
        { u"IP", u"computerserver2", u"192.168.3.20" },
        { u"IP", u"computerserver3", u"" }, // the first of two, empty
        { u"IP", u"computerserver4", u"<default>" },
        { u"ip", u"extra", u"<default>" },
        { u"NetworkTypes", u"10.1.1.5", u"Intranet" },
        { u"client", u"networktype", u"Telecom" },
        { u"bjzzcdm", u"bjzzcdm", u"S10086" },
        { u"czymc", u"czymc", u"竇文涛" },
        { u"ysgsmc", u"ysgsmc", u"顺丰速运 乗务" },
        { u"备注竇", u"说明", u"乗车 [甲] 段" },
        { u"备注竇", u"; 说明行", u"<default>" },
        { u"missing", u"port", u"<default>" },
    };
    const IniFile ini(path());
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.section).toStdString() + "/"
            + QString::fromUtf16(c.key).toStdString());
        EXPECT_EQ(ini.readString(QString::fromUtf16(c.section), QString::fromUtf16(c.key),
                      QStringLiteral("<default>")),
            QString::fromUtf16(c.expected));
    }
    EXPECT_EQ(ini.sections(),
        QStringList({ "IP", "NetworkTypes", "Client", "bjzzcdm", "czymc", "ysgsmc",
            QString::fromUtf16(u"备注竇") }));
    EXPECT_EQ(ini.keys("ip"),
        QStringList({ "port", "computerserver1", "ComputerServer2", "computerserver3" }));
    EXPECT_EQ(
        ini.keys(QString::fromUtf16(u"备注竇")), QStringList({ QString::fromUtf16(u"说明") }));
    EXPECT_TRUE(ini.keys("missing").isEmpty());
}

TEST_F(IniFileTest, ReadsIntegersAsGetPrivateProfileInt)
{
    const IniFile ini(path());
    EXPECT_EQ(ini.readInteger("IP", "port", 5), 211);
    EXPECT_EQ(ini.readInteger("IP", "computerserver1", 5), 10); // "10.1.1.5"
    EXPECT_EQ(ini.readInteger("IP", "computerserver3", 5), 5); // empty
    EXPECT_EQ(ini.readInteger("IP", "missing", 5), 5);
    EXPECT_EQ(ini.readInteger("client", "networktype", 5), 0); // "Telecom"

    struct Case
    {
        const char *value;
        int expected;
    };
    const Case cases[] = {
        { "-42", -42 }, { "+7", 7 }, { "12ab", 12 }, { "0x10", 0 }, { "-", 0 },
        { "4294967297", 1 }, // wraps to 32 bits
    };
    IniFile scratch(m_folder + QStringLiteral("/numbers.ini"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        scratch.writeString("n", "v", c.value);
        EXPECT_EQ(scratch.readInteger("n", "v", 99), c.expected);
    }
}

TEST_F(IniFileTest, EveryChangeIsWrittenAtOnceAndKeepsAllOtherBytes)
{
    using Replacements = std::vector<std::pair<QByteArray, QByteArray>>;
    struct Case
    {
        const char *name;
        std::function<void(IniFile &)> change;
        Replacements replacements; // what the change does to the original bytes
    };
    const Case cases[] = {
        { "a value changes in place",
            [](IniFile &ini) { ini.writeString("CZYMC", "Czymc", QString::fromUtf16(u"李娜")); },
            { { gbk(u"czymc=竇文涛\r\n"), gbk(u"czymc=李娜\r\n") } } },
        { "a new key joins its section",
            [](IniFile &ini) { ini.writeString("ip", "computerserver4", "10.2.2.2"); },
            { { "computerserver3=10.9.9.9\r\n\r\n",
                "computerserver3=10.9.9.9\r\ncomputerserver4=10.2.2.2\r\n\r\n" } } },
        { "a new section goes at the end",
            [](IniFile &ini) { ini.writeString(QString::fromUtf16(u"新节"), "k", "v"); },
            { { "extra=1\r\n", gbk(u"extra=1\r\n[新节]\r\nk=v\r\n") } } },
        { "an erased key loses all its lines",
            [](IniFile &ini) { ini.eraseKey("IP", "COMPUTERSERVER3"); },
            { { "computerserver3=\r\ncomputerserver3=10.9.9.9\r\n", "" } } },
        { "an erased section goes with its duplicate", [](IniFile &ini) { ini.eraseSection("ip"); },
            { { "[IP]\r\nport=211\r\ncomputerserver1=10.1.1.5\r\n  ComputerServer2 =  "
                "192.168.3.20  \r\ncomputerserver3=\r\ncomputerserver3=10.9.9.9\r\n\r\n",
                  "" },
                { "[ip]\r\nport=9999\r\nextra=1\r\n", "" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(), m_original);
        IniFile ini(path());
        c.change(ini);
        QByteArray expected = m_original;
        for (const auto &[from, to] : c.replacements) {
            ASSERT_TRUE(expected.contains(from));
            expected.replace(from, to);
        }
        EXPECT_EQ(fileBytes(path()), expected);
    }
}

TEST_F(IniFileTest, TheNetworkTypesCycleOfTheServerSelection)
{
    IniFile ini(path());
    ini.eraseSection("NetworkTypes");
    ini.writeString("NetworkTypes", "10.1.1.5", "Intranet");
    EXPECT_EQ(ini.readString("networktypes", "10.1.1.5"), "Intranet");
    EXPECT_EQ(ini.readString("networktypes", "192.168.3.20", "none"), "none");
    EXPECT_EQ(ini.readString("czymc", "czymc"), QString::fromUtf16(u"竇文涛"));
    EXPECT_TRUE(fileBytes(path()).endsWith("[NetworkTypes]\r\n10.1.1.5=Intranet\r\n"));
}

TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndIsCreatedByTheFirstWrite)
{
    const QString missing = m_folder + QStringLiteral("/new.ini");
    IniFile ini(missing);
    EXPECT_EQ(ini.readString("IP", "port", "211"), "211");
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.eraseKey("IP", "port");
    ini.eraseSection("IP");
    EXPECT_FALSE(QFile::exists(missing)) << "erasing nothing writes nothing";
    ini.writeString("czymc", "czymc", QString::fromUtf16(u"竇文涛"));
    EXPECT_EQ(fileBytes(missing), gbk(u"[czymc]\r\nczymc=竇文涛\r\n"));
}

TEST_F(IniFileTest, AFailedWriteRaisesAndLeavesTheFileAsItWas)
{
    const QString underAFile = path() + QStringLiteral("/config.ini");
    EXPECT_THROW(IniFile(underAFile).writeString("IP", "port", "1"), IniError);
    EXPECT_EQ(IniFile(underAFile).readString("IP", "port", "none"), "none");

    // A folder in the file's place cannot be read, so writing would lose its keys.
    const QString folder = m_folder + QStringLiteral("/folder.ini");
    QDir().mkpath(folder);
    try {
        IniFile(folder).writeString("IP", "port", "1");
        FAIL() << "no error";
    } catch (const IniError &error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).startsWith(folder)) << error.what();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());

    EXPECT_THROW(IniFile(path()).writeString("IP", "port", "1\r\n[x]"), IniError);
    EXPECT_EQ(fileBytes(path()), m_original);
}

TEST_F(IniFileTest, AReadOnlyFileIsNotChanged)
{
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    if (QFileInfo(path()).isWritable())
        GTEST_SKIP() << "this user may write read-only files";
    EXPECT_THROW(IniFile(path()).writeString("IP", "port", "1"), IniError);
    EXPECT_EQ(fileBytes(path()), m_original);
}

TEST_F(IniFileTest, ReplacingTheFileKeepsItsPermissions)
{
    const QFileDevice::Permissions permissions
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path(), permissions));
    IniFile(path()).writeString("IP", "port", "212");
    // Owner, group and others; the "user" bits only repeat the owner's for this user.
    const auto ownerGroupOther = QFileDevice::Permissions(0xF0FF);
    EXPECT_EQ(QFile::permissions(path()) & ownerGroupOther, permissions);
}

TEST_F(IniFileTest, WritersInTwoThreadsLoseNothing)
{
    auto writer = [this](const QString &prefix) {
        IniFile ini(path());
        for (int i = 0; i < 40; ++i)
            ini.writeString("threads", prefix + QString::number(i), QString::number(i));
    };
    std::thread first(writer, QStringLiteral("a"));
    std::thread second(writer, QStringLiteral("b"));
    first.join();
    second.join();
    const IniFile ini(path());
    EXPECT_EQ(ini.keys("threads").size(), 80);
    EXPECT_EQ(ini.readString("threads", "b39"), "39");
    EXPECT_EQ(ini.readString("czymc", "czymc"), QString::fromUtf16(u"竇文涛"));
}

} // namespace
