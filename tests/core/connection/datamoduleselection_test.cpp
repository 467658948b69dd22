/*
 * Checks how a look-up service is read from host[:port] text, and how config.ini's
 * server-selection section overrides the default public look-up hosts.
 */
#include "core/connection/datamoduleselection.h"

#include "tests/core/connection/selectionfixture.h"

#include <ostream>

namespace {

struct ServiceCase
{
    const char *text;
    const char *host;
    quint16 port;
};

void PrintTo(const ServiceCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class LookupServiceTextTest : public ::testing::TestWithParam<ServiceCase>
{
};

TEST_P(LookupServiceTextTest, ReadsHostAndPort)
{
    const LookupService service
        = datamodule::lookupServiceFromText(QString::fromLatin1(GetParam().text));
    EXPECT_EQ(service.host.toStdString(), GetParam().host);
    EXPECT_EQ(service.port, GetParam().port);
}

// Blanks around the host are trimmed. A missing port, a port of 0 or one that is not a number each
// fall back to 80.
INSTANTIATE_TEST_SUITE_P(DataModuleSelection, LookupServiceTextTest,
    ::testing::Values(ServiceCase { "", "", 80 }, ServiceCase { " 127.0.0.1 ", "127.0.0.1", 80 },
        ServiceCase { "127.0.0.1:8081", "127.0.0.1", 8081 },
        ServiceCase { "localhost:0", "localhost", 80 },
        ServiceCase { "localhost:x", "localhost", 80 }));

using DataModuleSelection = SelectionTest;

// Without the section, both default hosts are kept. A key that is present but empty switches its
// service off by leaving the host empty. Section and key names match in any letter case, as the
// lower-case servertypehost shows.
TEST_F(DataModuleSelection, MissingKeysKeepThePublicHostsAndEmptyOnesSwitchThemOff)
{
    writeConfig("[IP]\r\nport=211\r\n");
    ServerSelectionSettings settings = datamodule::selectionSettings(IniFile(configPath()));
    EXPECT_EQ(settings.serverTypeService.host, QString::fromLatin1(kDefaultServerTypeHost));
    EXPECT_EQ(settings.clientIpService.host, QString::fromLatin1(kDefaultClientIpHost));

    writeConfig("[serverselection]\r\nservertypehost=\r\nClientIpHost=127.0.0.1:9\r\n");
    settings = datamodule::selectionSettings(IniFile(configPath()));
    EXPECT_TRUE(settings.serverTypeService.host.isEmpty());
    EXPECT_EQ(settings.clientIpService.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.clientIpService.port, 9);
}

} // namespace
