#include "settlement/settlementcodes.h"

#include "platform/text/trim.h"

#include <QStringList>

namespace settlementcodes {

namespace {

// The text of code "1", "2", ... from a table; none for any other code.
QString numbered(const QString &code, const QStringList &texts)
{
    bool ok = false;
    const QString trimmed = text::Trim(code);
    const int n = trimmed.size() == 1 ? trimmed.toInt(&ok) : 0;
    return ok && n >= 1 && n <= texts.size() ? texts.at(n - 1) : QString();
}

} // namespace

QString settlementStateText(const QString &zt)
{
    return numbered(zt,
        { QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("已开票"),
            QStringLiteral("已收票") });
}

QString claimTypeText(const QString &splb)
{
    return numbered(splb,
        { QStringLiteral("正常索赔"), QStringLiteral("服务活动"), QStringLiteral("免保索赔") });
}

QString maintenanceTypeText(int bycs)
{
    static const QStringList texts = { QStringLiteral("新车整备"), QStringLiteral("一保"),
        QStringLiteral("二保"), QStringLiteral("三保"), QStringLiteral("四保"),
        QStringLiteral("五保"), QStringLiteral("六保") };
    return bycs >= 1 && bycs <= texts.size() ? texts.at(bycs - 1) : QString();
}

QString adjustmentStateText(const QString &zt)
{
    return numbered(
        zt, { QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("已调整") });
}

} // namespace settlementcodes
