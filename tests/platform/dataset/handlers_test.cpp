/*
 * Exercises the per-row hooks of ClientDataSet: a calculation handler that fills calculated
 * fields, text handlers that change only what a field shows, and lookup fields that read a value
 * from another dataset by key. Each test builds a dataset either from a FakeConnection packet
 * keyed by its command text or with createDataSet from fields added beforehand, then moves through
 * rows and checks field values. The calculation handler runs for the rows fetched on open and
 * again when a field changes during edit, so the tests read calculated values right after a move
 * or a setValue.
 */
#include "platform/dataset/clientdataset.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

// Reads a field as text without surrounding spaces, so a padded code such as " 1 " still matches a
// map key.
QString trimmed(const Field *field)
{
    return field->asString().trimmed();
}

TEST(CalculatedFieldTest, OtherCostsSumWithNullsAsZero)
{
    FakeConnection server;
    // Three Float columns; the second and third rows hold nulls, which the handler's asFloat calls
    // are expected to read as zero.
    server.packets[QStringLiteral("select * from gzd")]
        = packet({ column(QStringLiteral("fwf"), FieldType::Float),
                     column(QStringLiteral("glf"), FieldType::Float),
                     column(QStringLiteral("bcf"), FieldType::Float) },
            { { 10.5, 2.0, 1.25 }, { QVariant(), 3.0, QVariant() },
                { QVariant(), QVariant(), QVariant() } });
    ClientDataSet gzd(QStringLiteral("CDS_gzd"));
    gzd.setConnection(&server);
    gzd.setCommandText(QStringLiteral("select * from gzd"));
    gzd.addField(QStringLiteral("fwf"), FieldType::Float);
    gzd.addField(QStringLiteral("glf"), FieldType::Float);
    gzd.addField(QStringLiteral("bcf"), FieldType::Float);
    // The returned pointer is read again after each move to see the current row's calculated
    // value.
    Field *qtje = gzd.addField(QStringLiteral("qtje"), FieldType::Float, 0, FieldKind::Calculated);
    int calls = 0;
    // Captures calls by reference to count how often the dataset runs the handler.
    gzd.setCalcHandler([&](ClientDataSet &ds) {
        ++calls;
        ds.fieldByName(QStringLiteral("qtje"))
            ->setValue(ds.fieldByName(QStringLiteral("fwf"))->asFloat()
                + ds.fieldByName(QStringLiteral("glf"))->asFloat()
                + ds.fieldByName(QStringLiteral("bcf"))->asFloat());
    });
    gzd.open();
    // Open runs the handler once per fetched row: three rows give three calls.
    EXPECT_EQ(calls, 3);
    // First row: 10.5 + 2.0 + 1.25 = 13.75.
    EXPECT_DOUBLE_EQ(qtje->asFloat(), 13.75);
    gzd.next();
    // Second row: null + 3.0 + null, with nulls read as 0, gives 3.0.
    EXPECT_DOUBLE_EQ(qtje->asFloat(), 3.0);
    gzd.next();
    EXPECT_DOUBLE_EQ(qtje->asFloat(), 0.0);

    // Recomputed on edit, before the post.
    gzd.edit();
    gzd.fieldByName(QStringLiteral("bcf"))->setValue(4.0);
    // Setting bcf on the all-null row recalculates at once, before any post: 0 + 0 + 4.0 = 4.0.
    EXPECT_DOUBLE_EQ(qtje->asFloat(), 4.0);
    gzd.cancel();
    // Cancel brings back the stored row, so the sum reads 0.0 again.
    EXPECT_DOUBLE_EQ(qtje->asFloat(), 0.0);
    // Calculated fields are never sent to the server.
    for (const FieldDesc &desc : gzd.data().fields)
        EXPECT_NE(desc.name, QStringLiteral("qtje"));
}

TEST(CalculatedFieldTest, ClaimTextsFromTheirCodes)
{
    ClientDataSet spcx(QStringLiteral("CDS_spcx"));
    spcx.addField(QStringLiteral("splb"), FieldType::String, 4);
    spcx.addField(QStringLiteral("clyt"), FieldType::String, 2);
    spcx.addField(QStringLiteral("jybz"), FieldType::String, 2);
    spcx.addField(QStringLiteral("splbms"), FieldType::String, 40, FieldKind::Calculated)
        ->setDisplayLabel(QStringLiteral("索赔类别描述"));
    spcx.addField(QStringLiteral("clytms"), FieldType::String, 10, FieldKind::Calculated);
    spcx.addField(QStringLiteral("jybzms"), FieldType::String, 4, FieldKind::Calculated);
    spcx.setCalcHandler([](ClientDataSet &ds) {
        static const QMap<QString, QString> claimKinds {
            { "", "正常索赔" },
            { "1", "商品车索赔" },
            { "2", "续保索赔" },
            { "3", "超保索赔" },
            { "4", "商务索赔" },
            { "5", "交通费补偿" },
        };
        static const QMap<QString, QString> uses { { "1", "出租" }, { "2", "个人" },
            { "3", "公务" } };
        const QString splb = trimmed(ds.fieldByName(QStringLiteral("splb")));
        // Guarded by contains, so an unmapped code such as 6 leaves the description null, which
        // asString reads as an empty string.
        if (claimKinds.contains(splb))
            ds.fieldByName(QStringLiteral("splbms"))->setValue(claimKinds.value(splb));
        const QString clyt = trimmed(ds.fieldByName(QStringLiteral("clyt")));
        if (uses.contains(clyt))
            ds.fieldByName(QStringLiteral("clytms"))->setValue(uses.value(clyt));
        // Written for every row, so any jybz other than 1, blank or 0 alike, gets an empty string.
        ds.fieldByName(QStringLiteral("jybzms"))
            ->setValue(trimmed(ds.fieldByName(QStringLiteral("jybz"))) == u"1" ? QStringLiteral("√")
                                                                               : QString());
    });
    // With no connection, createDataSet makes an empty in-memory dataset from the added fields,
    // ready for append.
    spcx.createDataSet();
    const struct
    {
        // Inputs and expected descriptions per row; the second row's padded " 1 " checks that
        // codes are trimmed before the map lookup.
        const char *splb, *clyt, *jybz, *splbms, *clytms, *jybzms;
    } rows[] = {
        { "", "1", "1", "正常索赔", "出租", "√" },
        { " 1 ", "2", "0", "商品车索赔", "个人", "" },
        { "2", "3", "", "续保索赔", "公务", "" },
        { "3", "4", "1", "超保索赔", "", "√" },
        { "4", "", "", "商务索赔", "", "" },
        { "5", "", "", "交通费补偿", "", "" },
        { "6", "", "0", "", "", "" },
    };
    // Each post runs the handler for the appended row; the descriptions are checked afterwards by
    // walking again from the first row.
    for (const auto &r : rows) {
        spcx.append();
        spcx.fieldByName(QStringLiteral("splb"))->setAsString(QString::fromUtf8(r.splb));
        spcx.fieldByName(QStringLiteral("clyt"))->setAsString(QString::fromUtf8(r.clyt));
        spcx.fieldByName(QStringLiteral("jybz"))->setAsString(QString::fromUtf8(r.jybz));
        spcx.post();
    }
    spcx.first();
    for (const auto &r : rows) {
        // The streamed input code names the failing row in the test output.
        EXPECT_EQ(
            spcx.fieldByName(QStringLiteral("splbms"))->asString(), QString::fromUtf8(r.splbms))
            << r.splb;
        EXPECT_EQ(
            spcx.fieldByName(QStringLiteral("clytms"))->asString(), QString::fromUtf8(r.clytms))
            << r.clyt;
        EXPECT_EQ(
            spcx.fieldByName(QStringLiteral("jybzms"))->asString(), QString::fromUtf8(r.jybzms))
            << r.jybz;
        spcx.next();
    }
}

TEST(CalculatedFieldTest, NoticeAttachmentMarks)
{
    FakeConnection server;
    // Column names, matched by position with marks below: links[i] decides marks[i].
    const QStringList links { "url", "url1", "url2", "url3", "url4" };
    QVector<FieldDesc> columns;
    for (const QString &name : links)
        columns.append(column(name));
    server.packets[QStringLiteral("select * from tzggml")]
        = packet(columns, { { "", "", "http://h/a.doc", "", "" }, { " ", "x", "", "", "y" } });
    ClientDataSet notices(QStringLiteral("cds_tzggml"));
    notices.setConnection(&server);
    notices.setCommandText(QStringLiteral("select * from tzggml"));
    const QStringList marks { "u", "u1", "u2", "u3", "u4" };
    for (const QString &mark : marks)
        notices.addField(mark, FieldType::String, 2, FieldKind::Calculated);
    notices.setCalcHandler([&](ClientDataSet &ds) {
        // A mark is set only for a link that is not blank after trimming; the other marks stay
        // null.
        for (int i = 0; i < links.size(); ++i)
            if (!ds.fieldByName(links[i])->asString().trimmed().isEmpty())
                ds.fieldByName(marks[i])->setValue(QStringLiteral("√"));
    });
    notices.open();
    // Renders the five marks as one string: '-' for a null mark, otherwise the mark's first
    // character.
    auto shown = [&] {
        QString all;
        for (const QString &mark : marks)
            all += notices.fieldByName(mark)->isNull() ? u'-'
                                                       : notices.fieldByName(mark)->asString()[0];
        return all;
    };
    EXPECT_EQ(shown(), QStringLiteral("--√--"));
    notices.next();
    // The lone space in url trims to empty, so only u1 and u4 are marked.
    EXPECT_EQ(shown(), QStringLiteral("-√--√"));
}

TEST(DisplayTextTest, BlankedAndCodeTextFieldsKeepTheirValues)
{
    ClientDataSet ds(QStringLiteral("cds_fzgd"));
    Field *state = ds.addField(QStringLiteral("zt"), FieldType::String, 1);
    Field *use = ds.addField(QStringLiteral("clyt"), FieldType::String, 1);
    // Maps the stored code to a display text; an unmapped code such as 9 gets the empty QString
    // that QMap::value returns for a missing key.
    state->setTextHandler([](const Field &field, bool) {
        static const QMap<QString, QString> texts { { "1", "已开单" }, { "2", "已整理" },
            { "3", "已回复" }, { "4", "已分责" }, { "5", "已审批" } };
        return texts.value(field.asString());
    });
    use->setTextHandler([](const Field &, bool) { return QString(); }); // blanked
    ds.createDataSet();
    // Three rows whose zt codes are 1, 5 and 9, each with clyt set to 2.
    for (const char *code : { "1", "5", "9" }) {
        ds.append();
        state->setAsString(QString::fromLatin1(code));
        use->setAsString(QStringLiteral("2"));
        ds.post();
    }
    // displayTextAt takes a row index and a field index and goes through the field's text handler.
    EXPECT_EQ(ds.displayTextAt(0, state->index()), QStringLiteral("已开单"));
    EXPECT_EQ(ds.displayTextAt(1, state->index()), QStringLiteral("已审批"));
    EXPECT_EQ(ds.displayTextAt(2, state->index()), QString());
    EXPECT_EQ(ds.displayTextAt(0, use->index()), QString());
    // After the loop the current row is the last one posted, and its stored value is unchanged by
    // the blanking handler.
    EXPECT_EQ(use->asString(), QStringLiteral("2")); // the value stays
    // locate matches stored values, not display texts; the key fields are separated by ';' and
    // paired with the values in order, so clyt 2 and zt 5 find the second row.
    EXPECT_TRUE(ds.locate(QStringLiteral("clyt;zt"), { QStringLiteral("2"), QStringLiteral("5") }));
    // recNo counts from 1: the second row is 2.
    EXPECT_EQ(ds.recNo(), 2);
}

TEST(LookupFieldTest, TakesTheResultFromTheLookupDataSetByKey)
{
    FakeConnection server;
    server.packets[QStringLiteral("select clh,wlh,sch from v_wlsch order by clh")]
        = packet({ column(QStringLiteral("clh")), column(QStringLiteral("wlh")),
                     column(QStringLiteral("sch")) },
            { { "C1", "W-001", "一厂" }, { "C2", "W-002", "二厂" } });
    // The first line's clh C2 has a match in parts; C9 on the second line has none.
    server.packets[QStringLiteral("lines")] = packet(
        { column(QStringLiteral("clh")), column(QStringLiteral("sl"), FieldType::Integer) },
        { { "C2", qint64(3) }, { "C9", qint64(1) } });
    ClientDataSet parts(QStringLiteral("cds_wlh"));
    parts.setConnection(&server);
    parts.setCommandText(QStringLiteral("select clh,wlh,sch from v_wlsch order by clh"));
    parts.open();
    ClientDataSet lines(QStringLiteral("CDS_bjcddnr"));
    lines.setConnection(&server);
    lines.setCommandText(QStringLiteral("lines"));
    // Looks up parts by clh and takes its wlh as the value of this calculated field.
    Field *wlh = lines.addLookupField(QStringLiteral("wlh"), FieldType::String, 20, &parts,
        QStringLiteral("clh"), QStringLiteral("clh"), QStringLiteral("wlh"));
    lines.open();
    EXPECT_EQ(wlh->asString(), QStringLiteral("W-002"));
    lines.next();
    // No part has C9, so the lookup value is null.
    EXPECT_TRUE(wlh->isNull());
    lines.edit();
    lines.fieldByName(QStringLiteral("clh"))->setAsString(QStringLiteral("C1"));
    // Changing the key during edit recalculates the lookup at once: C1 gives W-001.
    EXPECT_EQ(wlh->asString(), QStringLiteral("W-001"));
    // A lookup field takes its value from the lookup dataset and cannot be written directly.
    EXPECT_TRUE(wlh->isReadOnly());
    lines.post();

    // A change of the lookup dataset shows at the next calculation.
    parts.first();
    // Edits parts' first row (C1), which lines only sees when one of its own field changes
    // triggers a new calculation.
    parts.edit();
    parts.fieldByName(QStringLiteral("wlh"))->setAsString(QStringLiteral("W-101"));
    parts.post();
    lines.edit();
    lines.fieldByName(QStringLiteral("sl"))->setValue(2);
    EXPECT_EQ(wlh->asString(), QStringLiteral("W-101"));
    lines.cancel();
    // Of equal keys the first row counts, as a scan finds it; texts match exactly.
    parts.append();
    parts.fieldByName(QStringLiteral("clh"))->setAsString(QStringLiteral("C1"));
    parts.fieldByName(QStringLiteral("wlh"))->setAsString(QStringLiteral("W-999"));
    parts.post();
    EXPECT_EQ(parts.lookup(QStringLiteral("clh"), { QStringLiteral("C1") }, QStringLiteral("wlh")),
        QVariant(QStringLiteral("W-101")));
    // Key texts compare case-sensitively: c1 finds nothing and gives a null QVariant.
    EXPECT_TRUE(parts.lookup(QStringLiteral("clh"), { QStringLiteral("c1") }, QStringLiteral("wlh"))
                    .isNull());
    // Several key fields joined by ';' take their values in the same order: C2 with its sch value
    // finds W-002.
    EXPECT_TRUE(parts.lookup(QStringLiteral("clh;sch"),
                    { QStringLiteral("C2"), QStringLiteral("二厂") }, QStringLiteral("wlh"))
        == QVariant(QStringLiteral("W-002")));
}

} // namespace
