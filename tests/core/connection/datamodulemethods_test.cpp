/*
 * Tests Tdm's server methods on a connected fixture, and its name registry without one. Results
 * come back through reference arguments. A refusal arrives as ServerError with the method's name
 * in its message, and a call without a connection throws NetworkError. The registry tests pin
 * dataset and data-source counts and names, providers, parameters and stored command texts, and
 * the program-wide dm() pointer that setDataModule sets.
 */
#include "tests/core/connection/datamodulefixture.h"

#include <QRegularExpression>

#include <functional>

namespace {

// getdatetime overwrites both arguments: the date as eight digits starting with 20, and the time
// as six digits. getdate fills only its first argument and leaves the second as it was.
TEST_F(DataModuleTest, ServerDateAndTimeComeBackThroughTheirArguments)
{
    create();
    QString date = QStringLiteral("old");
    QString time = QStringLiteral("old");
    m_dm.getdatetime(date, time);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20\\d{6}$")).match(date).hasMatch())
        << date.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(time).hasMatch())
        << time.toStdString();

    QString day;
    QString unused = QStringLiteral("kept");
    m_dm.getdate(day, unused);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20\\d{6}$")).match(day).hasMatch());
    EXPECT_EQ(unused, QStringLiteral("kept"));
}

// getbjcxx inserts one bjcdlrz row whose columns take the six arguments in order. The first
// argument keeps its value after the call.
TEST_F(DataModuleTest, TheSignInIsRecordedWithItsArgumentsInOrder)
{
    create();
    QString supplierCode = QStringLiteral("G1");
    QString supplierName = QStringLiteral("澄岭配件");
    QString operatorCode = QStringLiteral("000001");
    QString operatorName = QStringLiteral("张三");
    QString pcId = QStringLiteral("PC-1");
    // This is the version that create set, 1.25.0918.01.
    QString version = m_dm.ClientVersion;
    m_dm.getbjcxx(supplierCode, supplierName, operatorCode, operatorName, pcId, version);
    const DataPacket rows = m_server.query(
        QStringLiteral("select bjzzcdm, bjzzcmc, czydm, czymc, pcid, bbh from bjcdlrz"));
    ASSERT_EQ(rows.rows.size(), 1);
    const QStringList expected { QStringLiteral("G1"), QStringLiteral("澄岭配件"),
        QStringLiteral("000001"), QStringLiteral("张三"), QStringLiteral("PC-1"),
        QStringLiteral("1.25.0918.01") };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows.rows.first().values.at(i).toString(), expected.at(i)) << i;
    EXPECT_EQ(supplierCode, QStringLiteral("G1"));
}

TEST_F(DataModuleTest, AMethodTheServerRefusesRaisesItsMessage)
{
    create();
    QVariant result;
    // Seven empty texts for xxzdfs's seven string arguments.
    QString texts[7];
    const std::pair<const char *, std::function<void()>> calls[] = {
        { "bjcddfy",
            [&] {
                EXPECT_FALSE(
                    m_dm.bjcddfy(m_dm.CDS_bjcddml->data(), m_dm.CDS_bjcddnr->data(), result));
            } },
        { "zbddfy",
            [&] {
                EXPECT_FALSE(
                    m_dm.zbddfy(m_dm.cds_zxkddml->data(), m_dm.cds_zxkddnr->data(), result));
            } },
        { "xxzdfs",
            [&] {
                m_dm.xxzdfs(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6],
                    m_dm.cds_jsr->data());
            } },
    };
    // If bjcddfy or zbddfy return, they must return false. Any ServerError thrown must name the
    // method.
    for (const auto &[method, call] : calls) {
        // The server refuses an empty order or message by the method's name; it is never a
        // success.
        try {
            call();
        } catch (const ServerError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(method))) << error.what();
        }
    }
    // The connection stays usable after a refusal.
    QString date, time;
    m_dm.getdatetime(date, time);
    EXPECT_EQ(date.size(), 8);
}

// A Tdm that never ran DataModuleCreate has no connection, so a server call throws NetworkError.
TEST(DataModuleMethods, WithoutAConnectionACallIsANetworkFailure)
{
    Tdm dm;
    QString date, time;
    EXPECT_THROW(dm.getdatetime(date, time), NetworkError);
}

// 51 uniquely named datasets, each reporting its own name, and 46 data sources. A source resolves
// to its dataset, several sources share one dataset, and an unknown name gives nullptr.
TEST(DataModuleRegistry, FiftyOneDataSetsAndFortySixDataSources)
{
    Tdm dm;
    EXPECT_EQ(dm.dataSetNames().size(), 51);
    EXPECT_EQ(dm.dataSourceNames().size(), 46);
    EXPECT_EQ(dm.dataSetNames().removeDuplicates(), 0);
    for (const QString &name : dm.dataSetNames())
        EXPECT_EQ(dm.dataSet(name)->name(), name);

    const std::pair<const char *, const char *> sources[] = { { "DS_spcx", "CDS_spcx" },
        { "ds_spcx", "CDS_spcx" }, { "DS_bjcddml", "cds_bjcdd" }, { "ds_bjcdd", "cds_bjcdd" },
        { "jsyzfkd_ds", "jsyzfkd_cds" }, { "DS_tmp", "CDS_tmp" }, { "ds_fzgd", "cds_fzgd" },
        { "DS_fwz", "CDS_fwz" }, { "DS_gzaltj", "CDS_gzaltj" }, { "ds_bjcspss", "cds_bjcspss" } };
    for (const auto &[source, dataSet] : sources) {
        ASSERT_NE(dm.dataSource(QString::fromLatin1(source)), nullptr) << source;
        EXPECT_EQ(dm.dataSource(QString::fromLatin1(source))->name(), QString::fromLatin1(dataSet));
    }
    EXPECT_EQ(dm.dataSource(QStringLiteral("DS_nothing")), nullptr);
}

// Provider names keep their stored letter case, and CDS_tmp and cds_fzgdzrhf share DSP_tmp.
// CDS_bjcddnr, cds_zxkddnr, cds_dhjhnr and cds_zxkdd have no provider name.
TEST(DataModuleRegistry, ProvidersParametersAndStoredTexts)
{
    Tdm dm;
    const std::pair<const char *, const char *> providers[] = { { "CDS_tmp", "DSP_tmp" },
        { "cds_fzgdzrhf", "DSP_tmp" }, { "jsyzfkd_cds", "DSP_sqdh" }, { "cds_cgywh", "DSP_cx" },
        { "cds_fzgd", "DSP_sptj" }, { "cds_fwzk", "DSP_czybh" }, { "cds_bjcdd", "DSP_bjcddml" },
        { "cds_tzggml", "DSP_taggml" }, { "CDS_gs", "DSP_gzdgs" }, { "CDS_cl", "DSP_gzdcl" },
        { "cds_bjcspss", "dsP_bjcspss" }, { "cds_jsrcx", "dsp_jsrcx" }, { "CDS_bjcddnr", "" },
        { "cds_zxkddnr", "" }, { "cds_dhjhnr", "" }, { "cds_zxkdd", "" } };
    for (const auto &[dataSet, provider] : providers)
        EXPECT_EQ(
            dm.dataSet(QString::fromLatin1(dataSet))->providerName(), QString::fromLatin1(provider))
            << dataSet;

    const std::pair<const char *, const char *> params[] = { { "CDS_czgl", "bjzzcdm" },
        { "CDS_gs", "fwzh" }, { "CDS_gs", "sqdh" }, { "CDS_cl", "fwzh" }, { "CDS_cl", "sqdh" },
        { "CDS_sqdh", "bjzacdm" }, { "CDS_xslc", "bjzzcdm" }, { "CDS_fwz", "fwzh" } };
    // Each listed parameter must exist with a QString value.
    for (const auto &[dataSet, param] : params) {
        const QVariant value
            = dm.dataSet(QString::fromLatin1(dataSet))->param(QString::fromLatin1(param));
        EXPECT_EQ(value.typeId(), QMetaType::QString) << dataSet << " " << param;
    }

    // The stored text of cds_wlh lists three columns. Opening an order replaces it with the
    // five-column query checked in the order-lines handler test.
    EXPECT_EQ(
        dm.cds_wlh->commandText(), QStringLiteral("select clh,wlh,sch from v_wlsch order by clh"));
    EXPECT_EQ(dm.cds_zxkdd->commandText(), QStringLiteral("select top 0 * from zxkddnr"));
    EXPECT_EQ(dm.cds_spcl->commandText(), QStringLiteral("exec ptcjs_mx '12345'"));
    EXPECT_EQ(dm.CDS_zlxx->commandText(), QStringLiteral("select top 0 * from fkd"));
    EXPECT_EQ(dm.cds_ywxx->commandText(), QStringLiteral("select * from ywxx"));
}

// dm() is null until setDataModule registers a module, and it returns to null once that module is
// destroyed.
TEST(DataModuleRegistry, TheProgramsDataModuleIsReachableWhileItLives)
{
    EXPECT_EQ(dm(), nullptr);
    {
        Tdm module;
        setDataModule(&module);
        EXPECT_EQ(dm(), &module);
    }
    EXPECT_EQ(dm(), nullptr);
}

} // namespace
