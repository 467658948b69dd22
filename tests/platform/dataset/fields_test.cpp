/*
 * Exercises Field behaviour in ClientDataSet: lookup by name and its error messages, how
 * persistent fields merge with server columns on open, coercion of server values to persistent
 * kinds, validation of text assignment per field kind, display formats and edit masks, and blob
 * bytes kept through data() and setData(). Most cases build a dataset in memory with addField and
 * createDataSet; those needing server data use FakeConnection packets keyed by command text.
 * Failures are compared as DataSetError messages through errorOf.
 */
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/editmask.h"
#include "tests/platform/dataset/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

// Returns the message of a DataSetError thrown by action, or the text "(no error)" when nothing is
// thrown, so an unexpected outcome still shows as a readable string mismatch; exceptions of other
// types pass through.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DataSetError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

TEST(FieldTest, UnknownFieldNamesTheDataSetAndTheField)
{
    // A named dataset prefixes its messages with its name and a colon; the unnamed one below gets
    // no prefix.
    ClientDataSet ds(QStringLiteral("CDS_spcx"));
    ds.addField(QStringLiteral("sqdh"), FieldType::String, 20);
    ds.createDataSet();
    EXPECT_EQ(errorOf([&] { ds.fieldByName(QStringLiteral("fwzh")); }),
        QStringLiteral("CDS_spcx: Field 'fwzh' not found"));
    // The case-insensitive lookup returns the very same Field object as the exact-case one.
    EXPECT_EQ(ds.findField(QStringLiteral("SQDH")), ds.fieldByName(QStringLiteral("sqdh")));
    ClientDataSet unnamed;
    EXPECT_EQ(errorOf([&] { unnamed.fieldByName(QStringLiteral("fwzh")); }),
        QStringLiteral("Field 'fwzh' not found"));
}

// Names fold as Qt compares them case-insensitively, whatever their script; among many fields
// the lookup still finds each one, and a name with characters beyond the basic plane too.
TEST(FieldTest, FieldsAreFoundByNameIgnoringCase)
{
    ClientDataSet ds(QStringLiteral("ds"));
    // Ninety fields f0 to f89 make the lookup search among many names; f90 is then absent.
    for (int n = 0; n < 90; ++n)
        ds.addField(QStringLiteral("f%1").arg(n), FieldType::String, 10);
    const QStringList names { QStringLiteral("索赔单号"), QStringLiteral("Émission"),
        QStringLiteral("\U00010400x") /* a Deseret capital */, QStringLiteral("Kelvin") };
    for (const QString &name : names)
        ds.addField(name, FieldType::String, 10);
    const struct
    {
        QString asked;
        // An empty found text means findField must return nullptr.
        QString found; // empty: absent
    } cases[] = {
        { QStringLiteral("F57"), QStringLiteral("f57") },
        { QStringLiteral("f89"), QStringLiteral("f89") },
        { QStringLiteral("f90"), QString() },
        { QStringLiteral("索赔单号"), QStringLiteral("索赔单号") },
        { QStringLiteral("éMISSION"), QStringLiteral("Émission") },
        { QStringLiteral("\U00010428X"), QStringLiteral("\U00010400x") },
        { QStringLiteral("\u212Aelvin"), QStringLiteral("Kelvin") }, // the Kelvin sign folds to k
        { QString(), QString() },
    };
    for (const auto &c : cases) {
        const Field *field = ds.findField(c.asked);
        EXPECT_EQ(field ? field->name() : QString(), c.found) << qPrintable(c.asked);
    }
}

// Persistent field "b" has no matching server column, so open throws and the dataset is left
// inactive.
TEST(FieldTest, PersistentFieldMissingFromTheServerDataIsNotFound)
{
    FakeConnection server;
    server.packets[QStringLiteral("select a from t")] = packet({ column(QStringLiteral("a")) }, {});
    ClientDataSet ds(QStringLiteral("CDS_tmp"));
    ds.setConnection(&server);
    ds.setCommandText(QStringLiteral("select a from t"));
    ds.addField(QStringLiteral("b"), FieldType::String, 10);
    EXPECT_EQ(errorOf([&] { ds.open(); }), QStringLiteral("CDS_tmp: Field 'b' not found"));
    EXPECT_FALSE(ds.isActive());
}

// The persistent field comes first and the server columns follow in server order; a repeated name,
// matched case-insensitively, gets _1, _2 by occurrence and keeps the server's own case, so name,
// name, NAME become name, name_1, NAME_2.
TEST(FieldTest, ServerColumnsBeyondPersistentFieldsAreKeptAndDuplicatesRenamed)
{
    FakeConnection server;
    server.packets[QStringLiteral("q")]
        = packet({ column(QStringLiteral("name")), column(QStringLiteral("jzrq")),
                     column(QStringLiteral("name")), column(QStringLiteral("NAME")),
                     column(QStringLiteral("qty"), FieldType::Integer) },
            { { QStringLiteral("甲"), QStringLiteral("20260918"), QStringLiteral("乙"),
                QStringLiteral("丙"), qint64(5) } });
    ClientDataSet ds(QStringLiteral("ds"));
    ds.setConnection(&server);
    ds.setCommandText(QStringLiteral("q"));
    Field *date = ds.addField(QStringLiteral("jzrq"), FieldType::String, 8);
    // The display label set before open must still be there afterwards, so open keeps the
    // persistent Field instead of replacing it.
    date->setDisplayLabel(QStringLiteral("截止日期"));
    ds.open();

    QStringList names;
    for (const Field *field : ds.fields())
        names.append(field->name());
    EXPECT_EQ(names, (QStringList { "jzrq", "name", "name_1", "NAME_2", "qty" }));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("name_1"))->asString(), QStringLiteral("乙"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("jzrq"))->displayLabel(), QStringLiteral("截止日期"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("qty"))->asInteger(), 5);
    // Persistent fields outlive closing; the server's plain fields do not stay listed.
    ds.close();
    // Only the one persistent field remains after close.
    EXPECT_EQ(ds.fieldCount(), 1);
    EXPECT_EQ(ds.findField(QStringLiteral("name")), nullptr);
}

// The persistent kinds win over the server's: Float 12.5 becomes Decimal(1250, 2) at scale 2,
// Integer 7 becomes the text "7", and the text "42" becomes qint64 42.
TEST(FieldTest, ServerValuesAreCoercedToThePersistentKind)
{
    FakeConnection server;
    server.packets[QStringLiteral("q")]
        = packet({ column(QStringLiteral("je"), FieldType::Float),
                     column(QStringLiteral("bh"), FieldType::Integer),
                     column(QStringLiteral("n"), FieldType::String) },
            { { 12.5, qint64(7), QStringLiteral("42") } });
    ClientDataSet ds;
    ds.setConnection(&server);
    ds.setCommandText(QStringLiteral("q"));
    Field *je = ds.addField(QStringLiteral("je"), FieldType::Decimal, 12);
    je->setScale(2);
    ds.addField(QStringLiteral("bh"), FieldType::String, 10);
    ds.addField(QStringLiteral("n"), FieldType::Integer);
    ds.open();
    EXPECT_EQ(je->value().value<Decimal>(), Decimal(1250, 2));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("bh"))->value(), QVariant(QStringLiteral("7")));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("n"))->value(), QVariant(qint64(42)));
}

struct AssignCase
{
    FieldType type;
    int size;
    int scale;
    const char *text;
    // For refused cases stored is not read; for accepted ones it is the expected asString.
    const char *error; // nullptr: accepted
    const char *stored;
};

class AssignTextTest : public ::testing::TestWithParam<AssignCase>
{
};

// The field is first set to null, so a refused assignment must leave it null as well as throw.
TEST_P(AssignTextTest, TextThatDoesNotFitIsRefusedAndChangesNothing)
{
    const AssignCase &c = GetParam();
    ClientDataSet ds(QStringLiteral("ds"));
    Field *field = ds.addField(QStringLiteral("f"), c.type, c.size);
    field->setScale(c.scale);
    ds.createDataSet();
    ds.append();
    field->setValue(QVariant());
    const QString error = errorOf([&] { field->setAsString(QString::fromUtf8(c.text)); });
    if (c.error) {
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_TRUE(field->isNull());
    } else {
        EXPECT_EQ(error, QStringLiteral("(no error)"));
        EXPECT_EQ(field->asString(), QString::fromUtf8(c.stored));
    }
}

// String sizes count bytes, two per character for these: "配套" fits 4, "配套厂" fits 6 but not 5.
// Decimal size 6 at scale 2 accepts "1234.5" as "1234.50" but refuses "12345.6" (7 digits) and
// "1.234" (3 decimals). Empty text is accepted for an integer and reads back empty.
INSTANTIATE_TEST_SUITE_P(Kinds, AssignTextTest,
    ::testing::Values(AssignCase { FieldType::String, 4, 0, "配套", nullptr, "配套" },
        AssignCase {
            FieldType::String, 4, 0, "配套厂", "Field 'f': '配套厂' is longer than 4 bytes", "" },
        AssignCase { FieldType::String, 6, 0, "配套厂", nullptr, "配套厂" },
        AssignCase {
            FieldType::String, 5, 0, "配套厂", "Field 'f': '配套厂' is longer than 5 bytes", "" },
        AssignCase { FieldType::String, 4, 0, "abcd", nullptr, "abcd" },
        AssignCase {
            FieldType::String, 4, 0, "abcde", "Field 'f': 'abcde' is longer than 4 bytes", "" },
        AssignCase { FieldType::Integer, 0, 0, "12", nullptr, "12" },
        AssignCase {
            FieldType::Integer, 0, 0, "1.5", "Field 'f': '1.5' is not a valid integer value", "" },
        AssignCase {
            FieldType::Integer, 0, 0, "abc", "Field 'f': 'abc' is not a valid integer value", "" },
        AssignCase { FieldType::Integer, 0, 0, "", nullptr, "" },
        AssignCase { FieldType::Float, 0, 0, "2.25", nullptr, "2.25" },
        AssignCase {
            FieldType::Float, 0, 0, "x", "Field 'f': 'x' is not a valid floating point value", "" },
        AssignCase { FieldType::Decimal, 6, 2, "1234.5", nullptr, "1234.50" },
        AssignCase {
            FieldType::Decimal, 6, 2, "1.234", "Field 'f': '1.234' has more than 2 decimals", "" },
        AssignCase { FieldType::Decimal, 6, 2, "12345.6",
            "Field 'f': '12345.6' has more than 6 digits", "" },
        AssignCase {
            FieldType::DateTime, 0, 0, "2026-09-18 14:05:00", nullptr, "2026-09-18 14:05:00" },
        AssignCase { FieldType::DateTime, 0, 0, "18.09.2026",
            "Field 'f': '18.09.2026' is not a valid date and time value", "" }));

// Writing a value outside edit or insert mode throws, with the dataset name as prefix.
TEST(FieldTest, WritingOutsideEditIsRefused)
{
    ClientDataSet ds(QStringLiteral("ds"));
    Field *field = ds.addField(QStringLiteral("f"), FieldType::String, 10);
    ds.createDataSet();
    EXPECT_EQ(errorOf([&] { field->setAsString(QStringLiteral("x")); }),
        QStringLiteral("ds: Dataset not in edit or insert mode"));
}

TEST(FieldTest, NumbersShowThroughTheirDisplayFormat)
{
    const struct
    {
        FieldType type;
        const char *format;
        QVariant value;
        const char *shown;
    } cases[] = {
        { FieldType::Float, "#.00", 0.5, ".50" },
        { FieldType::Float, "#.00", 0.0, ".00" },
        { FieldType::Float, "#.00", 2.675, "2.68" },
        { FieldType::Float, "", 0.1 + 0.2, "0.3" },
        { FieldType::Decimal, "#,##0.00", QVariant::fromValue(Decimal(123456789, 2)),
            "1,234,567.89" },
        { FieldType::Decimal, "", QVariant::fromValue(Decimal(-5, 2)), "-0.05" },
        { FieldType::Integer, "0.00", qint64(7), "7.00" },
        { FieldType::Integer, "", qint64(-7), "-7" },
    };
    for (const auto &c : cases) {
        ClientDataSet ds;
        Field *field = ds.addField(QStringLiteral("n"), c.type);
        field->setScale(2);
        field->setDisplayFormat(QString::fromLatin1(c.format));
        ds.createDataSet();
        ds.append();
        field->setValue(c.value);
        ds.post();
        EXPECT_EQ(field->displayText(), QString::fromUtf8(c.shown)) << c.format << " " << c.shown;
    }
}

// The second part of a mask picks the stored form: 0 stores only the entered characters, and 1
// stores the literals too, as the last case shows by having the same stored and shown text. For
// each case format and strip are inverses, and an empty stored value shows blanks with the
// literals in place.
TEST(EditMaskTest, ShowsAndStoresAsTheMaskSays)
{
    const struct
    {
        const char *mask;
        const char *stored;
        const char *shown;
    } cases[] = {
        { "!9999/99/99;0;_", "20260918", "2026/09/18" },
        { "!99:99:99;0;_", "140500", "14:05:00" },
        { "!9999/99/99 99:99:99;0;_", "20260918140500", "2026/09/18 14:05:00" },
        { "!9999.99;0;_", "123456", "1234.56" },
        { "!9999/99/99;0;_", "", "    /  /  " },
        { "!9999/99/99;1;_", "2026/09/18", "2026/09/18" },
    };
    for (const auto &c : cases) {
        const EditMask mask(QString::fromUtf8(c.mask));
        EXPECT_EQ(mask.format(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.mask;
        EXPECT_EQ(mask.strip(QString::fromUtf8(c.shown)), QString::fromUtf8(c.stored)) << c.mask;
    }
    const EditMask date(QStringLiteral("!9999/99/99;0;_"));
    EXPECT_TRUE(date.accepts(QStringLiteral("2026/09/18")));
    // Blanks are accepted where the mask has 9, and strip drops them, so "2026/09/__" keeps
    // "202609"; a 0 in the mask needs a digit, so "12__" is refused.
    EXPECT_TRUE(date.accepts(QStringLiteral("____/__/__"))); // 9 is an optional digit
    EXPECT_FALSE(date.accepts(QStringLiteral("2026/0a/18")));
    EXPECT_EQ(date.strip(QStringLiteral("2026/09/__")), QStringLiteral("202609"));
    EXPECT_FALSE(EditMask(QStringLiteral("0000;0;_")).accepts(QStringLiteral("12__")));
}

// displayText applies the display format or edit mask, while asString and text give the stored
// value: ".50" against "0.5", "2026/09/18" against "20260918".
TEST(FieldTest, DisplayTextUsesTheFormatAndTheMask)
{
    ClientDataSet ds;
    Field *cost = ds.addField(QStringLiteral("修理费用"), FieldType::Float);
    cost->setDisplayFormat(QStringLiteral("#.00"));
    Field *date = ds.addField(QStringLiteral("lzrq"), FieldType::String, 8);
    date->setEditMask(QStringLiteral("!9999/99/99;0;_"));
    ds.createDataSet();
    ds.append();
    cost->setValue(0.5);
    date->setAsString(QStringLiteral("20260918"));
    ds.post();
    EXPECT_EQ(cost->displayText(), QStringLiteral(".50"));
    EXPECT_EQ(cost->asString(), QStringLiteral("0.5"));
    EXPECT_EQ(date->displayText(), QStringLiteral("2026/09/18"));
    EXPECT_EQ(date->text(), QStringLiteral("20260918"));
}

// The bytes include zero and 0xff, and must come back unchanged both from the field and from a
// second dataset loaded with setData from data().
TEST(FieldTest, BlobFieldsHoldBytes)
{
    ClientDataSet ds;
    Field *picture = ds.addField(QStringLiteral("pic"), FieldType::Blob);
    ds.createDataSet();
    const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
    ds.append();
    picture->setValue(jpeg);
    ds.post();
    EXPECT_EQ(picture->asBytes(), jpeg);
    const DataPacket copy = ds.data();
    ClientDataSet other;
    other.setData(copy);
    EXPECT_EQ(other.fieldByName(QStringLiteral("pic"))->asBytes(), jpeg);
}

} // namespace
