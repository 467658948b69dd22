/*
 * Tests the field handlers that Tdm attaches to its datasets. These cover texts computed from
 * codes, blanked state columns, link marks, sums that count nulls as zero, state texts, edit
 * masks, lookups loaded on demand, refused updates and post errors. Plain TEST cases build an
 * unconnected Tdm and feed rows through setData with the packet helper, so only the handlers run.
 * DataModuleTest cases connect to the in-process server first and open datasets on literal SQL
 * through their providers. After setData the cursor is on the first row, and next walks the cases
 * in order.
 */
#include "core/connection/datamodulehandlers.h"
#include "tests/core/connection/datamodulefixture.h"

#include "platform/dialogs/dialogscript.h"

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// String is the default type. The name goes through fromUtf8, so non-ASCII column names such as 合计
// work.
FieldDesc column(const char *name, FieldType type = FieldType::String)
{
    FieldDesc desc;
    desc.name = QString::fromUtf8(name);
    desc.type = type;
    return desc;
}

// rows is taken by value so its values can be moved. Every row is marked Unchanged, and its third
// PacketRow member is left empty.
DataPacket packet(QVector<FieldDesc> fields, QVector<QVariantList> rows)
{
    DataPacket result;
    result.fields = std::move(fields);
    for (QVariantList &values : rows)
        result.rows.append(PacketRow { RowState::Unchanged, std::move(values), {} });
    return result;
}

// Reads the value as a string, not the display text, so it still sees values whose display is
// blanked.
QString textOf(const ClientDataSet *dataSet, const char *field)
{
    return dataSet->fieldByName(QString::fromUtf8(field))->asString();
}

// One row of the claim-text table: the three codes and the texts expected for splbms, clytms and
// jybzms.
struct ClaimCase
{
    QVariant splb;
    QVariant clyt;
    QVariant jybz;
    const char *splbms;
    const char *clytms;
    const char *jybzms;
};

// Codes are trimmed before lookup, so " 1 " reads as 1. splb gives a default text for null and
// empty, texts for 1 to 5, and empty for 6 and 11. clyt has texts only for 1 to 3. jybz shows a
// tick only for 1, after trimming.
TEST(DataModuleHandlers, ClaimTextsFollowTheTrimmedCodes)
{
    const ClaimCase cases[] = {
        { QString(), QString(), QString(), "正常索赔", "", "" },
        { QVariant(), QVariant(), QVariant(), "正常索赔", "", "" },
        { QStringLiteral(" 1 "), QStringLiteral("1"), QStringLiteral("1"), "商品车索赔", "出租",
            "√" },
        { QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("0"), "续保索赔", "个人", "" },
        { QStringLiteral("3"), QStringLiteral("3 "), QStringLiteral(" 1"), "超保索赔", "公务",
            "√" },
        { QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("2"), "商务索赔", "", "" },
        { QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("1"), "交通费补偿", "", "√" },
        { QStringLiteral("6"), QStringLiteral(""), QStringLiteral(""), "", "", "" },
        { QStringLiteral("11"), QStringLiteral("x"), QStringLiteral("11"), "", "", "" },
    };
    Tdm dm;
    QVector<QVariantList> rows;
    for (const ClaimCase &c : cases)
        rows.append({ c.splb, c.clyt, c.jybz, QStringLiteral("3"), QStringLiteral("1") });
    dm.CDS_spcx->setData(packet(
        { column("splb"), column("clyt"), column("jybz"), column("zt"), column("gzbz") }, rows));
    // Every case must load, because the loop below walks one row per case with next.
    ASSERT_EQ(dm.CDS_spcx->recordCount(), int(std::size(cases)));
    for (const ClaimCase &c : cases) {
        SCOPED_TRACE(c.splb.toString().toStdString());
        EXPECT_EQ(textOf(dm.CDS_spcx, "splbms"), utf8(c.splbms));
        EXPECT_EQ(textOf(dm.CDS_spcx, "clytms"), utf8(c.clytms));
        EXPECT_EQ(textOf(dm.CDS_spcx, "jybzms"), utf8(c.jybzms));
        dm.CDS_spcx->next();
    }
    // The calculated field also carries its display label.
    EXPECT_EQ(
        dm.CDS_spcx->fieldByName(QStringLiteral("splbms"))->displayLabel(), utf8("索赔类别描述"));
}

// For clyt, zt and gzbz both displayText and text are empty, while asString still returns the
// stored code.
TEST(DataModuleHandlers, StateFieldsShowNothingButKeepTheirValues)
{
    Tdm dm;
    dm.CDS_spcx->setData(
        packet({ column("splb"), column("clyt"), column("jybz"), column("zt"), column("gzbz") },
            { { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"),
                QStringLiteral("1") } }));
    for (const char *name : { "clyt", "zt", "gzbz" }) {
        const Field *field = dm.CDS_spcx->fieldByName(QString::fromLatin1(name));
        EXPECT_TRUE(field->displayText().isEmpty()) << name;
        EXPECT_TRUE(field->text().isEmpty()) << name;
        EXPECT_FALSE(field->asString().isEmpty()) << name;
    }
    // The codes the texts are made of still show.
    EXPECT_EQ(dm.CDS_spcx->fieldByName(QStringLiteral("splb"))->displayText(), QStringLiteral("1"));

    // Every dataset the state columns are blanked on.
    const std::pair<const char *, const char *> blanked[] = { { "CDS_bjcddml", "zt" },
        { "cds_bjcdd", "zt" }, { "cds_tzggml", "zt" }, { "cds_jsrcx", "zt" }, { "CDS_spcx", "zt" },
        { "cds_spcx2", "zt" }, { "CDS_zlxx", "zt" }, { "cds_zxkddml", "zt" },
        { "cds_zxkddml_tmp", "zt" }, { "cds_dhjhml", "zt" }, { "cds_bjcxx", "zt" },
        { "jsyzfkd_cds", "zt" }, { "cds_bjcspss", "zt" }, { "cds_cgycx", "zt" },
        { "CDS_spcx", "clyt" }, { "cds_spcx2", "clyt" }, { "CDS_zlxx", "clyt" },
        { "CDS_spcx", "gzbz" }, { "cds_spcx2", "gzbz" }, { "CDS_bjcjs", "索赔类别" },
        { "CDS_bjcjs", "状态" }, { "CDS_bjcddnr", "wjm" } };
    // This checks only that each field exists and has a text handler. A missing field fails the
    // ASSERT and stops the loop.
    for (const auto &[dataSet, name] : blanked) {
        const Field *field = dm.dataSet(QString::fromLatin1(dataSet))->findField(utf8(name));
        ASSERT_NE(field, nullptr) << dataSet << " " << name;
        EXPECT_TRUE(field->hasTextHandler()) << dataSet << " " << name;
    }
}

// A mark shows a tick when its url column holds text after trimming. Null, empty, spaces and a tab
// all give no mark, in either row.
TEST(DataModuleHandlers, OnlyTheFilledLinksGetAMark)
{
    Tdm dm;
    dm.cds_tzggml->setData(packet({ column("url"), column("url1"), column("url2"), column("url3"),
                                      column("url4"), column("zt") },
        { { QVariant(), QStringLiteral(""), QStringLiteral("doc/a.pdf"), QStringLiteral("  "),
              QStringLiteral("\t"), QStringLiteral("1") },
            { QStringLiteral("x"), QStringLiteral("y"), QVariant(), QStringLiteral("z"),
                QStringLiteral("w"), QStringLiteral("1") } }));
    // marks[i] pairs with url, url1, url2, url3 and url4 in column order.
    const char *const marks[] = { "u", "u1", "u2", "u3", "u4" };
    const char *const first[] = { "", "", "√", "", "" };
    const char *const second[] = { "√", "√", "", "√", "√" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(textOf(dm.cds_tzggml, marks[i]), utf8(first[i])) << marks[i];
    dm.cds_tzggml->next();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(textOf(dm.cds_tzggml, marks[i]), utf8(second[i])) << marks[i];
}

// qtje is fwf + glf + bcf with null as 0: 10.5 + 2.25 + 1.0 = 13.75, 10.5 + 0 + 0 = 10.5, and an
// all-null row gives 0.
TEST(DataModuleHandlers, SumsCountNullsAsZero)
{
    Tdm dm;
    dm.CDS_gzd->setData(packet({ column("fwf", FieldType::Float), column("glf", FieldType::Float),
                                   column("bcf", FieldType::Float) },
        { { 10.5, 2.25, 1.0 }, { 10.5, QVariant(), QVariant() },
            { QVariant(), QVariant(), QVariant() } }));
    const double other[] = { 13.75, 10.5, 0.0 };
    for (double expected : other) {
        EXPECT_DOUBLE_EQ(dm.CDS_gzd->fieldByName(QStringLiteral("qtje"))->asFloat(), expected);
        dm.CDS_gzd->next();
    }

    // 修理费用 shows 合计 minus 材料费 with two decimals and no leading zero: 100.5 - 40 = 60.50, 0.5 -
    // null = .50 and null - null = .00.
    dm.CDS_bjcjs->setData(
        packet({ column("合计", FieldType::Float), column("材料费", FieldType::Float),
                   column("索赔类别"), column("状态") },
            { { 100.5, 40.0, QStringLiteral("1"), QStringLiteral("2") },
                { 0.5, QVariant(), QStringLiteral("1"), QStringLiteral("2") },
                { QVariant(), QVariant(), QVariant(), QVariant() } }));
    const char *const repair[] = { "60.50", ".50", ".00" };
    for (const char *expected : repair) {
        EXPECT_EQ(dm.CDS_bjcjs->fieldByName(utf8("修理费用"))->displayText(),
            QString::fromLatin1(expected));
        dm.CDS_bjcjs->next();
    }

    // kyl is kcl - ydl, and dcl is kcsx - kcl + ydl - djl + cls, with nulls as 0. Row one gives 50
    // - 20 = 30 and 68. Row two has only ydl = 7, so it gives 0 - 7 = -7 and 0 - 0 + 7 - 0 + 0 =
    // 7.
    dm.cds_cgycx->setData(
        packet({ column("kcl", FieldType::Integer), column("ydl", FieldType::Integer),
                   column("kcsx", FieldType::Integer), column("djl", FieldType::Integer),
                   column("cls", FieldType::Integer), column("zt") },
            { { 50, 20, 100, 5, 3, QStringLiteral("1") },
                { QVariant(), 7, QVariant(), QVariant(), QVariant(), QVariant() } }));
    EXPECT_EQ(dm.cds_cgycx->fieldByName(QStringLiteral("kyl"))->asInteger(), 30);
    EXPECT_EQ(dm.cds_cgycx->fieldByName(QStringLiteral("dcl"))->asInteger(), 100 - 50 + 20 - 5 + 3);
    dm.cds_cgycx->next();
    EXPECT_EQ(dm.cds_cgycx->fieldByName(QStringLiteral("kyl"))->asInteger(), -7);
    EXPECT_EQ(dm.cds_cgycx->fieldByName(QStringLiteral("dcl"))->asInteger(), 7);
}

// Purchaser texts exist for 1 and 0, and work-order texts for 1 to 5. Other codes, empty text and
// " 1" give empty text, so unlike the claim texts these lookups do not trim.
TEST(DataModuleHandlers, StateTextsOfPurchasersAndWorkOrders)
{
    const std::pair<const char *, const char *> purchasers[]
        = { { "1", "正常" }, { "0", "禁用" }, { "2", "" }, { "", "" }, { " 1", "" } };
    for (const auto &[code, text] : purchasers)
        EXPECT_EQ(datamodule::purchaserStateText(utf8(code)), utf8(text)) << code;
    const std::pair<const char *, const char *> workOrders[]
        = { { "1", "已开单" }, { "2", "已整理" }, { "3", "已回复" }, { "4", "已分责" },
              { "5", "已审批" }, { "0", "" }, { "6", "" }, { "", "" }, { "11", "" } };
    for (const auto &[code, text] : workOrders)
        EXPECT_EQ(datamodule::workOrderStateText(utf8(code)), utf8(text)) << code;

    // The same lookups drive the zt display of cds_cgywh and cds_fzgd.
    Tdm dm;
    dm.cds_cgywh->setData(packet({ column("zt") }, { { QStringLiteral("0") } }));
    EXPECT_EQ(dm.cds_cgywh->fieldByName(QStringLiteral("zt"))->displayText(), utf8("禁用"));
    dm.cds_fzgd->setData(packet({ column("zt") }, { { QStringLiteral("4") } }));
    EXPECT_EQ(dm.cds_fzgd->fieldByName(QStringLiteral("zt"))->displayText(), utf8("已分责"));
}

// Masks are set by column when the dataset opens. lzrq gets a date mask, spsj and xtjsks get
// date-time masks, and memo gets none. Through its mask, 20260918 displays as 2026/09/18.
TEST_F(DataModuleTest, WorkOrderDatesGetTheirMasksWhenOpened)
{
    create();
    openOn(m_dm.cds_fzgd,
        QStringLiteral("select '3' as zt, '20260918' as lzrq, '20260918123456' as spsj, "
                       "'20260101000000' as xtjsks, 'x' as memo"));
    const Field *lzrq = m_dm.cds_fzgd->fieldByName(QStringLiteral("lzrq"));
    EXPECT_EQ(lzrq->editMask().text(), QStringLiteral("!9999/99/99;0;_"));
    EXPECT_EQ(lzrq->displayText(), QStringLiteral("2026/09/18"));
    for (const char *name : { "spsj", "xtjsks" })
        EXPECT_EQ(m_dm.cds_fzgd->fieldByName(QString::fromLatin1(name))->editMask().text(),
            QStringLiteral("!9999/99/99 99:99:99;0;_"))
            << name;
    EXPECT_EQ(m_dm.cds_fzgd->fieldByName(QStringLiteral("spsj"))->displayText(),
        QStringLiteral("2026/09/18 12:34:56"));
    EXPECT_TRUE(m_dm.cds_fzgd->fieldByName(QStringLiteral("memo"))->editMask().isEmpty());
    EXPECT_EQ(m_dm.cds_fzgd->fieldByName(QStringLiteral("zt"))->displayText(), utf8("已回复"));
}

// The station-name lookup on jsyzfkd_cds opens cds_fwzk on first need, with its fixed query. The
// code S09 has no station, so it shows empty.
TEST_F(DataModuleTest, StationNamesLoadOnDemandAndReloadAfterAPost)
{
    m_server.execute(
        QStringLiteral("insert into fwzk (fwzh, fwzjc) values ('S01', '北站'), ('S02', '南站')"));
    create();
    // union all gives two rows: S02, which has a station, and S09, which has none.
    openOn(m_dm.jsyzfkd_cds,
        QStringLiteral("select 'S02' as fwzh, '1' as zt union all select 'S09', '1'"));
    EXPECT_TRUE(m_dm.cds_fwzk->isActive());
    EXPECT_EQ(m_dm.cds_fwzk->commandText(), QStringLiteral("select fwzh,fwzjc from fwzk"));
    EXPECT_EQ(textOf(m_dm.jsyzfkd_cds, "fwzjc"), utf8("南站"));
    m_dm.jsyzfkd_cds->next();
    EXPECT_TRUE(textOf(m_dm.jsyzfkd_cds, "fwzjc").isEmpty());

    // Opened already: kept as it is, even with a different text.
    m_dm.cds_fwzk->setCommandText(QStringLiteral("select fwzh,fwzjc from fwzk where 1=0"));
    openOn(m_dm.jsyzfkd_cds, QStringLiteral("select 'S01' as fwzh, '1' as zt"));
    EXPECT_EQ(textOf(m_dm.jsyzfkd_cds, "fwzjc"), utf8("北站"));

    // Posting a change to jsyzfkd_cds closes cds_fwzk. The next open reloads it with its own
    // command text, replacing the where 1=0 text set above.
    m_dm.jsyzfkd_cds->edit();
    m_dm.jsyzfkd_cds->fieldByName(QStringLiteral("zt"))->setValue(QStringLiteral("2"));
    m_dm.jsyzfkd_cds->post();
    EXPECT_FALSE(m_dm.cds_fwzk->isActive());
    openOn(m_dm.jsyzfkd_cds, QStringLiteral("select 'S01' as fwzh, '1' as zt"));
    EXPECT_EQ(m_dm.cds_fwzk->commandText(), QStringLiteral("select fwzh,fwzjc from fwzk"));
    EXPECT_EQ(textOf(m_dm.jsyzfkd_cds, "fwzjc"), utf8("北站"));
}

// Loading an order through setData makes cds_wlh query the parts on that order's lines, with the
// quote in O'1 doubled in the SQL. It also opens the nested CDS_bjcddnr, whose lines show wlh,
// sch, cx and wjm from those parts. wjm keeps its value but displays empty.
TEST_F(DataModuleTest, OrderLinesLookUpThePartsOfTheirOrder)
{
    m_server.execute(QStringLiteral(
        "insert into bzk (clh, wlh, sch, cx, wjm) values ('C1', 'W1', 'S1', 'X1', 'p1.jpg'), "
        "('C2', 'W2', 'S2', 'X2', ''), ('C3', 'W3', 'S3', 'X3', '')"));
    m_server.execute(QStringLiteral("insert into bjcddnr (zyh, bh, clh) values ('O''1', 1, 'C1'), "
                                    "('O''1', 2, 'C2'), ('O2', 1, 'C3')"));
    create();

    // The DataSet-typed column's nested descriptors match detail, so the one order row carries all
    // three lines as its value.
    FieldDesc lines = column("ADOD_bjcddnr", FieldType::DataSet);
    lines.nested = { column("clh"), column("cls", FieldType::Integer) };
    DataPacket detail = packet({ column("clh"), column("cls", FieldType::Integer) },
        { { QStringLiteral("C1"), 2 }, { QStringLiteral("C2"), 5 }, { QStringLiteral("C3"), 1 } });
    m_dm.CDS_bjcddml->setData(packet({ column("zyh"), column("zt"), lines },
        { { QStringLiteral("O'1"), QStringLiteral("1"), QVariant::fromValue(detail) } }));

    EXPECT_EQ(m_dm.cds_wlh->commandText(),
        QStringLiteral("select clh,wlh,sch,cx,wjm from v_wlsch where clh in (select clh from "
                       "bjcddnr where zyh='O''1') order by clh"));
    ASSERT_TRUE(m_dm.cds_wlh->isActive());
    // Two parts are found, C1 and C2, which are the bjcddnr lines of O'1. C3 belongs to O2.
    EXPECT_EQ(m_dm.cds_wlh->recordCount(), 2);
    ASSERT_TRUE(m_dm.CDS_bjcddnr->isActive());
    ASSERT_EQ(m_dm.CDS_bjcddnr->recordCount(), 3);
    EXPECT_EQ(textOf(m_dm.CDS_bjcddnr, "wlh"), QStringLiteral("W1"));
    EXPECT_EQ(textOf(m_dm.CDS_bjcddnr, "sch"), QStringLiteral("S1"));
    EXPECT_EQ(textOf(m_dm.CDS_bjcddnr, "cx"), QStringLiteral("X1"));
    EXPECT_EQ(textOf(m_dm.CDS_bjcddnr, "wjm"), QStringLiteral("p1.jpg"));
    EXPECT_TRUE(m_dm.CDS_bjcddnr->fieldByName(QStringLiteral("wjm"))->displayText().isEmpty());
    m_dm.CDS_bjcddnr->last();
    // A part of another order is not among the looked-up parts.
    EXPECT_TRUE(textOf(m_dm.CDS_bjcddnr, "wlh").isEmpty());

    // Closing the master also closes the detail lines and the parts lookup.
    m_dm.CDS_bjcddml->close();
    EXPECT_FALSE(m_dm.CDS_bjcddnr->isActive());
    EXPECT_FALSE(m_dm.cds_wlh->isActive());
}

// Another client deletes the row before applyUpdates. CDS_pzbg and CDS_zlxx show the refusal in a
// message without an icon. cds_gzal, CDS_czgl and jsyzfkd_cds expect no dialog.
TEST_F(DataModuleTest, RefusedRowsShowTheirMessageOnlyWhereTheyShould)
{
    m_server.execute(
        QStringLiteral("insert into czybjc (bjzzcdm, czydm, czymc) values ('G1', '000001', 'a'), "
                       "('G1', '000002', 'b'), ('G2', '000003', 'c')"));
    m_server.execute(QStringLiteral("insert into gzd (fwzh, sqdh, zt, clyt) values ('S1', 'Q1', "
                                    "'1', '2'), ('S1', 'Q2', '1', '2')"));
    create();
    // With G2 as the parameter, CDS_czgl returns only operator 000003.
    m_dm.CDS_czgl->setParam(QStringLiteral("bjzzcdm"), QStringLiteral("G2"));

    struct Case
    {
        ClientDataSet *dataSet;
        const char *sql; // the fixed SQL of CDS_czgl's provider ignores it
        const char *removal; // what another client did meanwhile
        const char *editedField;
        bool shows;
    };
    const Case cases[] = {
        { m_dm.CDS_pzbg, "select * from czybjc where czydm='000001'",
            "delete from czybjc where czydm='000001'", "czymc", true },
        { m_dm.CDS_zlxx, "select fwzh, sqdh, zt, clyt, yhmc from gzd where sqdh='Q1'",
            "delete from gzd where sqdh='Q1'", "yhmc", true },
        { m_dm.cds_gzal, "select * from czybjc where czydm='000002'",
            "delete from czybjc where czydm='000002'", "czymc", false },
        { m_dm.CDS_czgl, "", "delete from czybjc where czydm='000003'", "czymc", false },
        { m_dm.jsyzfkd_cds, "select fwzh, sqdh, zt, yhmc from gzd where sqdh='Q2'",
            "delete from gzd where sqdh='Q2'", "yhmc", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dataSet->name().toStdString());
        // Each case gets its own DialogScript, so an expected message cannot carry over to the
        // next case.
        DialogScript dialogs;
        if (c.shows)
            dialogs.expectMessage().withIcon(DialogIcon::NoIcon);
        openOn(c.dataSet, QString::fromLatin1(c.sql));
        // Each query must give exactly one row, the one that the removal then deletes.
        ASSERT_EQ(c.dataSet->recordCount(), 1);
        m_server.execute(QString::fromLatin1(c.removal));
        c.dataSet->edit();
        c.dataSet->fieldByName(QString::fromLatin1(c.editedField))->setValue(QStringLiteral("new"));
        c.dataSet->post();
        // One refused row is expected from applyUpdates.
        EXPECT_EQ(c.dataSet->applyUpdates(0), 1);
        if (c.shows) {
            ASSERT_EQ(dialogs.calls().size(), 1);
            EXPECT_FALSE(dialogs.calls().first().text.isEmpty());
        }
    }
}

// The server's decimal columns follow the same rule: 12.5 + 3.25 + null = 15.75, and an all-null
// row gives 0.
TEST_F(DataModuleTest, OtherCostsAddTheServersDecimalsWithNullsAsZero)
{
    m_server.execute(
        QStringLiteral("insert into gzd (fwzh, sqdh, fwf, glf, bcf) values "
                       "('S1', 'Q1', 12.5, 3.25, null), ('S1', 'Q2', null, null, null)"));
    create();
    openOn(m_dm.CDS_gzd, QStringLiteral("select fwzh, sqdh, fwf, glf, bcf from gzd order by sqdh"));
    EXPECT_DOUBLE_EQ(m_dm.CDS_gzd->fieldByName(QStringLiteral("qtje"))->asFloat(), 15.75);
    m_dm.CDS_gzd->next();
    EXPECT_DOUBLE_EQ(m_dm.CDS_gzd->fieldByName(QStringLiteral("qtje"))->asFloat(), 0.0);
}

// Clearing a required field makes post throw DataSetError. CDS_pzbg's handler shows a message that
// names the field, yet the error still reaches the caller and the dataset stays in Edit.
TEST_F(DataModuleTest, APostErrorOfQualityReportsShowsItsMessageAndStillFails)
{
    m_server.execute(
        QStringLiteral("insert into czybjc (bjzzcdm, czydm, czymc) values ('G1', '000001', 'a')"));
    create();
    openOn(m_dm.CDS_pzbg, QStringLiteral("select * from czybjc"));
    m_dm.CDS_pzbg->fieldByName(QStringLiteral("czymc"))->setRequired(true);
    m_dm.CDS_pzbg->edit();
    m_dm.CDS_pzbg->fieldByName(QStringLiteral("czymc"))->clear();
    DialogScript dialogs;
    dialogs.expectMessage().withIcon(DialogIcon::NoIcon);
    EXPECT_THROW(m_dm.CDS_pzbg->post(), DataSetError);
    EXPECT_EQ(m_dm.CDS_pzbg->state(), DataSetState::Edit);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls().first().text.contains(QStringLiteral("czymc")));
}

} // namespace
