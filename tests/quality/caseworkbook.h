#pragma once

#include "tests/support/testfolders.h"

#include "platform/sheet/xlstablewriter.h"
#include "platform/sheet/xlsxtablewriter.h"

#include <gtest/gtest.h>

#include <memory>

// Import workbooks of repair cases: the heading, then the 15 columns of a case per row.
namespace caseworkbook {

inline sheet::Row caseRow(const QString &number, const QVariant &mileage, const QString &fault,
    const QString &department = QStringLiteral("华锐制动售后部"))
{
    const auto u = [](const char *text) { return QString::fromUtf8(text); };
    return { number, fault, u("JH6"), 91234567.0, mileage, u("低速制动时有异响"), u("摩擦片磨损"),
        u("更换摩擦片"), u("B"), u("制动"), u("盘式"), u("李工"), u("100856"), department,
        u("导入") };
}

inline QString write(const QList<sheet::Row> &rows, bool xlsx = false)
{
    QList<sheet::Column> columns;
    for (const char *title :
        { "编号", "故障名称", "型号", "底盘号", "行驶里程", "故障现象", "故障原因", "诊断排除",
            "级别", "大类", "小类", "上报人", "部门编号", "上报单位", "备注" })
        columns.append({ QString::fromUtf8(title), sheet::ColumnKind::Text });
    const QString file = testfolders::freshFolder(QStringLiteral("repair-case-import"))
        + (xlsx ? QStringLiteral("/案例.xlsx") : QStringLiteral("/案例.xls"));
    std::unique_ptr<sheet::TableWriter> writer;
    if (xlsx)
        writer = std::make_unique<sheet::XlsxTableWriter>(file);
    else
        writer = std::make_unique<sheet::XlsTableWriter>(file);
    EXPECT_TRUE(writer->begin(columns));
    for (const sheet::Row &row : rows)
        EXPECT_TRUE(writer->addRow(row));
    EXPECT_TRUE(writer->finish()) << writer->errorString().toStdString();
    return file;
}

} // namespace caseworkbook
