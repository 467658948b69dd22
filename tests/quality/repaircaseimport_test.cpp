#include "quality/repaircaseimport.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

sheet::Row caseRow(const QVariant &number, const QVariant &mileage, const QVariant &fault = {})
{
    sheet::Row row(15);
    row[0] = number;
    row[1] = fault;
    row[4] = mileage;
    return row;
}

const sheet::Row kHeading { u("编号"), u("故障名称"), u("型号"), u("底盘号"), u("行驶里程") };

TEST(RepairCaseImport, RowsBelowTheHeadingUpToTheFirstBlankNumber)
{
    sheet::Row numeric(15);
    numeric[0] = 20260918.0;
    numeric[1] = u(" 制动异响 ");
    numeric[3] = 12345678901234.0;
    numeric[4] = 21560.0;
    numeric[14] = u("备注");
    const QList<sheet::Row> sheet {
        kHeading,
        caseRow(u("  A01 "), u(""), u(" 前制动异响")),
        numeric,
        sheet::Row { u("A03") }, // a short row: the missing cells are empty texts
        caseRow(u(" \t "), 100.0),
        caseRow(u("A05"), 100.0),
    };
    const repaircase::ImportRows read = repaircase::importRows(sheet);
    ASSERT_TRUE(read.failure.isEmpty()) << read.failure.toStdString();
    ASSERT_EQ(read.rows.size(), 3);
    EXPECT_EQ(read.rows[0].sheetRow, 2);
    EXPECT_EQ(read.rows[0].number(), u("A01"));
    EXPECT_EQ(read.rows[0].texts[1], u(" 前制动异响")) << "only the number is trimmed";
    EXPECT_EQ(read.rows[0].mileage, 0);
    EXPECT_EQ(read.rows[1].texts,
        (QStringList { u("20260918"), u(" 制动异响 "), {}, u("12345678901234"), u("21560"), {}, {},
            {}, {}, {}, {}, {}, {}, {}, u("备注") }));
    EXPECT_EQ(read.rows[1].mileage, 21560);
    EXPECT_EQ(read.rows[2].texts.size(), 15);
    EXPECT_EQ(read.rows[2].sheetRow, 4);

    EXPECT_TRUE(repaircase::importRows({ kHeading }).rows.isEmpty());
    EXPECT_TRUE(repaircase::importRows({ kHeading, caseRow({}, {}), caseRow(u("A1"), 1.0) })
                    .rows.isEmpty());
}

TEST(RepairCaseImport, MileageThatIsNoWholeNumberFailsTheWholeWorkbook)
{
    const std::pair<QVariant, const char *> cases[] = {
        { u("2万公里"), "第3行的行驶里程【2万公里】不是整数" },
        { 1500.5, "第3行的行驶里程【1500.5】不是整数" },
        { u("99999999999"), "第3行的行驶里程【99999999999】不是整数" },
    };
    for (const auto &[mileage, failure] : cases) {
        const repaircase::ImportRows read = repaircase::importRows(
            { kHeading, caseRow(u("A01"), 10.0), caseRow(u("A02"), mileage) });
        EXPECT_EQ(read.failure, u(failure));
        EXPECT_TRUE(read.rows.isEmpty());
    }
}

TEST(RepairCaseImport, NumbersOnTheServerAreSkippedAndRepeatedNewOnesRefused)
{
    const QList<sheet::Row> sheet { kHeading, caseRow(u("A01"), 1.0), caseRow(u("a02"), 2.0),
        caseRow(u("B01"), 3.0), caseRow(u("a01"), 4.0), caseRow(u("B02"), 5.0) };
    const QList<repaircase::ImportRow> rows = repaircase::importRows(sheet).rows;
    ASSERT_EQ(rows.size(), 5);

    // The server compares without ASCII case and trailing blanks.
    const QSet<QString> onServer { repaircase::numberKey(u("a01  ")),
        repaircase::numberKey(u("A02")) };
    const repaircase::ImportRows kept = repaircase::rowsToAppend(rows, onServer);
    EXPECT_TRUE(kept.failure.isEmpty());
    QStringList numbers;
    for (const repaircase::ImportRow &row : kept.rows)
        numbers.append(row.number());
    EXPECT_EQ(numbers, (QStringList { u("B01"), u("B02") }));

    const repaircase::ImportRows repeated
        = repaircase::rowsToAppend(rows, { repaircase::numberKey(u("A02")) });
    EXPECT_EQ(repeated.failure, u("第5行的编号【a01】与第2行重复"));
    EXPECT_TRUE(repeated.rows.isEmpty());
}

TEST(RepairCaseImport, EveryRowMustBeOneOfTheSuppliersOwnCases)
{
    const auto withDepartment = [](const char *code, const char *department) {
        sheet::Row row = caseRow(u("A01"), 1.0);
        row[12] = u(code);
        row[13] = u(department);
        return row;
    };
    const std::pair<sheet::Row, const char *> cases[] = {
        { withDepartment("100856", "华锐制动售后部"), "" },
        { withDepartment("100856 ", "华锐制动"), "" },
        { withDepartment("100931", "华锐制动售后部"),
            "第3行的部门编号【100931】和上报单位【华锐制动售后部】不是本厂的部门" },
        { withDepartment("100856", "恒达电器售后部"),
            "第3行的部门编号【100856】和上报单位【恒达电器售后部】不是本厂的部门" },
        { withDepartment("100856", "售后部华锐制动"),
            "第3行的部门编号【100856】和上报单位【售后部华锐制动】不是本厂的部门" },
        { withDepartment("", ""), "第3行的部门编号【】和上报单位【】不是本厂的部门" },
    };
    for (const auto &[row, failure] : cases) {
        const QList<repaircase::ImportRow> rows
            = repaircase::importRows({ kHeading, withDepartment("100856", "华锐制动技术部"), row })
                  .rows;
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(repaircase::foreignRowFailure(rows, u("100856"), u("华锐制动")), u(failure));
    }
}

// The server folds letters to lower case: "_" sorts before them, where it sorts after capitals.
TEST(RepairCaseImport, NumberRangeIsTheServersOrderOfAsciiNumbers)
{
    const auto rowsOf = [](const QStringList &numbers) {
        QList<repaircase::ImportRow> rows;
        for (const QString &number : numbers)
            rows.append({ 2, { number }, 0 });
        return rows;
    };
    using Range = std::optional<std::pair<QString, QString>>;
    EXPECT_EQ(repaircase::asciiNumberRange(rowsOf({ u("b2"), u("A10"), u("a1") })),
        Range(std::pair(u("a1"), u("b2"))));
    EXPECT_EQ(repaircase::asciiNumberRange(rowsOf({ u("KA1"), u("K_1") })),
        Range(std::pair(u("K_1"), u("KA1"))));
    EXPECT_EQ(repaircase::asciiNumberRange(rowsOf({ u("N1"), u("编号1") })), Range());
    EXPECT_EQ(repaircase::asciiNumberRange({}), Range());
    EXPECT_EQ(repaircase::numbersInRangeSql(u("A'1"), u("B2")),
        u("select count(*) as n from gzal where bh >= 'A''1' and bh <= 'B2'"));
}

TEST(RepairCaseImport, ExistenceQueryQuotesTheWorkbooksNumbers)
{
    EXPECT_EQ(repaircase::existingNumbersSql({ u("A01"), u("O'X');drop table gzal--") }),
        u("select bh from gzal where bh in ('A01','O''X'');drop table gzal--')"));
}

} // namespace
