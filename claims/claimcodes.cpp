#include "claims/claimcodes.h"

#include "platform/text/trim.h"

#include <initializer_list>

namespace claimcodes {

namespace {

struct CodeText
{
    const char *code;
    const char *text;
};

QString lookUp(const QString &code, std::initializer_list<CodeText> table)
{
    const QString trimmed = text::Trim(code);
    for (const CodeText &entry : table) {
        if (trimmed == QLatin1String(entry.code))
            return QString::fromUtf8(entry.text);
    }
    return QString();
}

} // namespace

QString stateText(const QString &zt)
{
    return lookUp(
        zt, { { "1", "未审单" }, { "2", "已审单" }, { "3", "已审件" }, { "4", "已结算" } });
}

QString claimTypeScreenText(const QString &splb)
{
    return lookUp(splb,
        { { "", "正常索赔" }, { "1", "商品车索赔" }, { "2", "续保索赔" }, { "3", "超保索赔" },
            { "4", "商务索赔" }, { "5", "交通费补偿" } });
}

QString claimTypePrintText(const QString &splb)
{
    return lookUp(splb,
        { { "", "正常索赔" }, { "1", "商品车索赔" }, { "2", "备件索赔" }, { "3", "特殊索赔" } });
}

QString vehicleUseText(const QString &clyt)
{
    return lookUp(clyt, { { "1", "出租" }, { "2", "个人" }, { "3", "公务" } });
}

QString trackingScreenText(const QString &gzbz)
{
    return lookUp(gzbz, { { "1", "已跟踪" } });
}

QString trackingPrintText(const QString &gzbz)
{
    const QString tracked = trackingScreenText(gzbz);
    return tracked.isEmpty() ? QStringLiteral("未跟踪") : tracked;
}

QString rescueMark(const QString &jybz)
{
    return lookUp(jybz, { { "1", "√" } });
}

} // namespace claimcodes
