#include "server/core/providerregistry.h"

#include <tuple>

namespace {

Provider open(const QString &name)
{
    Provider provider;
    provider.name = name;
    return provider;
}

Provider fixed(const QString &name, const QString &sql)
{
    Provider provider;
    provider.name = name;
    provider.fixedSql = sql;
    provider.defaultSql = sql;
    return provider;
}

} // namespace

ProviderRegistry dataModuleProviders()
{
    ProviderRegistry registry;
    // Providers that run whatever command text the client's dataset carries.
    for (const char *name :
        { "DSP_tmp", "DSP_cx", "DSP_spcx", "DSP_sptj", "DSP_czybh", "DSP_gzd", "DSP_analy",
            "DSP_bjcjs", "DSP_ywxx", "dsp_jsr", "DSP_taggml", "dsp_jsrcx", "DSP_xxx", "DSP_zlxx",
            "DSP_zlxxp", "DSP_pzbg", "DSP_pzbgp", "dsP_bjcspss", "dsp_gzal", "DSP_czyzc" })
        registry.add(open(QString::fromLatin1(name)));

    // The claim-number list: its own text for the supplier, or the client's.
    Provider sqdh = open(QStringLiteral("DSP_sqdh"));
    sqdh.defaultSql = QStringLiteral("select distinct sqdh from gzd where bjzzcdm=:bjzacdm");
    registry.add(sqdh);

    // The order header carries its lines in the nested field "ADOD_bjcddnr".
    Provider orders = open(QStringLiteral("DSP_bjcddml"));
    orders.details.append(NestedDetail { QStringLiteral("ADOD_bjcddnr"), QStringLiteral("bjcddnr"),
        { QStringLiteral("zyh") }, { QStringLiteral("zyh") } });
    registry.add(orders);
    // Central-warehouse orders and purchase plans carry their lines the same way.
    for (const auto &[name, field, table] :
        { std::tuple { "dsp_zxkddml", "ADOD_zxkddnr", "zxkddnr" },
            std::tuple { "dsp_dhjhml", "ADOD_dhjhddnr", "dhjhddnr" } }) {
        Provider provider = open(QString::fromLatin1(name));
        provider.details.append(NestedDetail { QString::fromLatin1(field),
            QString::fromLatin1(table), { QStringLiteral("zyh") }, { QStringLiteral("zyh") } });
        registry.add(provider);
    }

    // Providers whose SQL is fixed; the client sets only their parameters.
    registry.add(fixed(
        QStringLiteral("DSP_czgl"), QStringLiteral("select * from czybjc where bjzzcdm=:bjzzcdm")));
    registry.add(fixed(QStringLiteral("DSP_gzdgs"),
        QStringLiteral("select * from gzdgs where fwzh=:fwzh and sqdh=:sqdh")));
    registry.add(fixed(QStringLiteral("DSP_gzdcl"),
        QStringLiteral("select * from gzdcl where fwzh=:fwzh and sqdh=:sqdh")));
    registry.add(fixed(QStringLiteral("DSP_xslc"),
        QStringLiteral("select * from xslc_ptc where bjzzcdm=:bjzzcdm order by bh")));
    registry.add(
        fixed(QStringLiteral("DSP_fwz"), QStringLiteral("select * from fwzk where fwzh=:fwzh")));
    return registry;
}
