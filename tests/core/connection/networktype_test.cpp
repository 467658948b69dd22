/*
 * Checks the mapping between NetworkType and its names, the private-address test that lets a
 * server be typed Intranet without a look-up, and how an operator's answer text maps to a type.
 */
#include "core/connection/networktype.h"

#include <gtest/gtest.h>

TEST(NetworkType, NamesAndTheirTypes)
{
    const struct
    {
        NetworkType type;
        const char *name;
    } names[] { { NetworkType::Unknown, "Unknown" }, { NetworkType::Intranet, "Intranet" },
        { NetworkType::Telecom, "Telecom" }, { NetworkType::Unicom, "Unicom" } };
    for (const auto &named : names) {
        EXPECT_EQ(networkTypeName(named.type), named.name);
        EXPECT_EQ(networkTypeFromName(named.name), named.type);
    }
    // An out-of-range value is named Unknown. Parsing ignores letter case but not blanks around
    // the name, and any other name gives Unknown.
    EXPECT_EQ(networkTypeName(NetworkType(7)), "Unknown");
    EXPECT_EQ(networkTypeFromName("INTRANET"), NetworkType::Intranet);
    EXPECT_EQ(networkTypeFromName("unicom"), NetworkType::Unicom);
    EXPECT_EQ(networkTypeFromName(""), NetworkType::Unknown);
    EXPECT_EQ(networkTypeFromName("Mobile"), NetworkType::Unknown);
    EXPECT_EQ(networkTypeFromName(" Telecom"), NetworkType::Unknown);
}

// Private means 10.x, 192.168.x, or 172.x where the whole second field is a number from 16 to 31;
// "172.20" with no more fields still counts. Loopback, empty text and host names are not private.
TEST(NetworkType, PrivateAddressesNeedNoLookUp)
{
    const struct
    {
        const char *address;
        bool isPrivate;
    } cases[] {
        { "192.168.1.20", true },
        { "192.169.1.20", false },
        { "10.0.0.1", true },
        { "100.1.1.1", false },
        { "172.16.0.1", true },
        { "172.31.255.1", true },
        { "172.15.0.1", false },
        { "172.32.0.1", false },
        // The whole second part counts: these are public.
        { "172.160.0.1", false },
        { "172.200.0.1", false },
        { "172.1.0.1", false },
        { "172.ab.0.1", false },
        { "172..0.1", false },
        { "172.", false },
        { "172.20", true },
        { "127.0.0.1", false },
        { "", false },
        { "server.example", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(isPrivateAddress(c.address), c.isPrivate) << c.address;
}

// Empty text is Unknown. Text that holds a Unicom word but not the Telecom word is Unicom. Any
// other non-empty text, even a blank or an HTML error page, is Telecom.
TEST(NetworkType, OperatorAnswers)
{
    const struct
    {
        const char *answer;
        NetworkType type;
    } cases[] {
        { "", NetworkType::Unknown },
        { R"({"ip":"1.2.3.4","addr":"广东省深圳市 电信"})", NetworkType::Telecom },
        { "北京市 联通", NetworkType::Unicom },
        { "山东省 网通", NetworkType::Unicom },
        // Telecom wins when both appear; any other answer counts as Telecom.
        { "电信 联通", NetworkType::Telecom },
        { "移动", NetworkType::Telecom },
        { "<html>502 Bad Gateway</html>", NetworkType::Telecom },
        { " ", NetworkType::Telecom },
    };
    for (const auto &c : cases)
        EXPECT_EQ(networkTypeFromOperatorText(QString::fromUtf8(c.answer)), c.type) << c.answer;
}
