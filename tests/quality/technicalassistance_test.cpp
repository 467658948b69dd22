#include "quality/technicalassistance.h"

#include <gtest/gtest.h>

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(TechnicalAssistance, SearchTakesThePassedReportsOfTheSupplier)
{
    EXPECT_EQ(assistance::searchSql(QDate(2026, 9, 1), QDate(2026, 9, 18), u("10'08")),
        u("select * from jsyzfkd where rq>='20260901' and rq<='20260918' and zt<>'0' and "
          "zjbjc='1' and bjzzcdm='10''08'"));
}

TEST(TechnicalAssistance, CodeTexts)
{
    const std::pair<const char *, const char *> uses[]
        = { { "1", "出租" }, { "2", "个人" }, { "3", "公务" }, { "", "公务" }, { "T", "公务" } };
    for (const auto &[code, text] : uses)
        EXPECT_EQ(assistance::vehicleUseText(u(code)), u(text)) << code;
    EXPECT_EQ(assistance::stateText(u("1")), u("未确认"));
    EXPECT_EQ(assistance::stateText(u("2")), u("已确认"));
    EXPECT_EQ(assistance::stateText(u("3")), QString());
    EXPECT_EQ(assistance::tabFilter(assistance::Tab::All), u("zt<>'0'"));
    EXPECT_EQ(assistance::tabFilter(assistance::Tab::Confirmed), u("zt='2'"));
}

TEST(TechnicalAssistance, PhoneColumnIsHiddenInEveryGrid)
{
    for (bool withState : { true, false }) {
        const QVector<GridColumn> columns = assistance::gridColumns(withState);
        EXPECT_EQ(columns.size(), withState ? 17 : 16);
        bool state = false;
        for (const GridColumn &column : columns) {
            EXPECT_EQ(column.visible, column.field != u("yhdh")) << column.field.toStdString();
            state = state || column.field == u("zt");
        }
        EXPECT_EQ(state, withState);
    }
}

} // namespace
