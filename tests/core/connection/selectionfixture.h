#pragma once

#include "core/connection/serverselection.h"
#include "tests/core/connection/fakeechoprobe.h"
#include "tests/core/connection/qtprinters.h"

#include "platform/files/programfolders.h"
#include "platform/ini/inifile.h"
#include "platform/text/gbk.h"
#include "tests/support/testfolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <memory>

// One test's program folder (config.ini and Logs), a fake echo probe and selection settings
// that reach no public service until a test points them at its own look-up server.
class SelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = testfolders::freshFolder(
            QString::fromLatin1(info->test_suite_name()) + QLatin1Char('_') + info->name());
        programfolders::overrideFolders(m_folder, m_folder);
        m_probe = std::make_shared<FakeEchoProbe>();
        m_settings.echoProbe = m_probe;
        m_settings.serverTypeService = {};
        m_settings.clientIpService = {};
    }

    void TearDown() override
    {
        programfolders::overrideFolders(testfolders::programFolder(), testfolders::programFolder());
    }

    QString configPath() const { return programfolders::configFile(); }

    void writeConfig(const QByteArray &utf8)
    {
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text::toGbk(QString::fromUtf8(utf8)));
    }

    // A config.ini naming one server on loopback at port, with the public look-up services
    // switched off; more (further sections) follows as written.
    void writeLoopbackConfig(quint16 port, const QByteArray &more = {})
    {
        writeConfig(QByteArrayLiteral("[IP]\r\nport=") + QByteArray::number(port)
            + QByteArrayLiteral("\r\ncomputerserver1=127.0.0.1\r\n"
                                "[ServerSelection]\r\nServerTypeHost=\r\nClientIpHost=\r\n")
            + more);
    }

    // A loopback port nobody listens on.
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

    // The connection log's texts without their time of day, in file order.
    QStringList logTexts() const
    {
        QStringList texts;
        const QDir logs(m_folder + QStringLiteral("/Logs"));
        for (const QString &name :
            logs.entryList({ QStringLiteral("*.log") }, QDir::Files, QDir::Name)) {
            QFile file(logs.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString content = text::fromGbk(file.readAll());
            for (const QString &line : content.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                texts << line.section(QLatin1Char(':'), 3);
        }
        return texts;
    }

    QString m_folder;
    std::shared_ptr<FakeEchoProbe> m_probe;
    ServerSelectionSettings m_settings;
};
