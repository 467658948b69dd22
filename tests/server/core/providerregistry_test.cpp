#include "server/core/providerregistry.h"

#include "platform/remote/remoteconnection.h"

#include <gtest/gtest.h>

TEST(ProviderRegistry, HoldsEveryProviderOfTheDataModuleByAnyCase)
{
    const ProviderRegistry registry = dataModuleProviders();
    const char *names[] = {
        "DSP_tmp",
        "DSP_sqdh",
        "DSP_cx",
        "DSP_spcx",
        "DSP_sptj",
        "DSP_czybh",
        "DSP_czgl",
        "DSP_bjcddml",
        "DSP_gzd",
        "DSP_analy",
        "DSP_bjcjs",
        "DSP_ywxx",
        "dsp_jsr",
        "DSP_taggml",
        "dsp_jsrcx",
        "DSP_gzdgs",
        "DSP_gzdcl",
        "DSP_xxx",
        "DSP_xslc",
        "DSP_zlxx",
        "DSP_zlxxp",
        "DSP_pzbg",
        "DSP_pzbgp",
        "DSP_fwz",
        "dsp_zxkddml",
        "dsp_dhjhml",
        "dsP_bjcspss",
        "dsp_gzal",
        "DSP_czyzc",
    };
    EXPECT_EQ(registry.names().size(), int(std::size(names)));
    for (const char *name : names) {
        const QString text = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        ASSERT_NE(registry.find(text), nullptr);
        EXPECT_EQ(registry.find(text.toUpper()), registry.find(text));
        EXPECT_EQ(registry.find(text.toLower()), registry.find(text));
    }
    EXPECT_EQ(registry.find(QStringLiteral("DSP_none")), nullptr);
    EXPECT_THROW(registry.require(QStringLiteral("DSP_none")), ServerError);
}

TEST(ProviderRegistry, CommandTextsByKindOfProvider)
{
    const ProviderRegistry registry = dataModuleProviders();
    const QString client = QStringLiteral("select bh,mc from cssz");
    const struct
    {
        const char *provider;
        const char *forEmptyText; // nullptr: refused
        bool acceptsClientText;
    } cases[] = {
        { "DSP_tmp", nullptr, true },
        { "DSP_spcx", nullptr, true },
        { "DSP_sqdh", "select distinct sqdh from gzd where bjzzcdm=:bjzacdm", true },
        { "DSP_czgl", "select * from czybjc where bjzzcdm=:bjzzcdm", false },
        { "DSP_gzdgs", "select * from gzdgs where fwzh=:fwzh and sqdh=:sqdh", false },
        { "DSP_gzdcl", "select * from gzdcl where fwzh=:fwzh and sqdh=:sqdh", false },
        { "DSP_xslc", "select * from xslc_ptc where bjzzcdm=:bjzzcdm order by bh", false },
        { "DSP_fwz", "select * from fwzk where fwzh=:fwzh", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.provider);
        const Provider &provider = registry.require(QString::fromLatin1(c.provider));
        if (c.forEmptyText)
            EXPECT_EQ(
                provider.commandText(QStringLiteral("  ")), QString::fromLatin1(c.forEmptyText));
        else
            EXPECT_THROW(provider.commandText(QString()), ServerError);
        if (c.acceptsClientText)
            EXPECT_EQ(provider.commandText(client), client);
        else
            EXPECT_THROW(provider.commandText(client), ServerError);
    }
}

TEST(ProviderRegistry, OrderHeaderDeclaresItsNestedLines)
{
    const ProviderRegistry registry = dataModuleProviders();
    const Provider &orders = registry.require(QStringLiteral("dsp_BJCDDML"));
    const NestedDetail *lines = orders.detail(QStringLiteral("adod_bjcddnr"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->table, QStringLiteral("bjcddnr"));
    EXPECT_EQ(lines->masterColumns, QStringList { QStringLiteral("zyh") });
    EXPECT_EQ(registry.require(QStringLiteral("DSP_tmp")).detail(QStringLiteral("ADOD_bjcddnr")),
        nullptr);
}
