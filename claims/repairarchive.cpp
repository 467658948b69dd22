#include "claims/repairarchive.h"

#include "platform/text/trim.h"

QString archiveWorkOrder(const QString &workOrderText)
{
    return workOrderText.size() == 10 ? workOrderText.mid(2, 8) : QString();
}

bool isClaimVisit(const ArchiveClaim &claim, const QString &station, const QString &workOrder,
    const QString &chassis)
{
    return text::Trim(station) == claim.station && text::Trim(workOrder) == claim.workOrder
        && text::Trim(chassis) == claim.chassis;
}

QString repairClassText(const QString &classCode, const QString &workOrder)
{
    const QString code = text::Trim(classCode);
    if (!code.isEmpty())
        return code;
    if (workOrder.startsWith(u'0'))
        return QStringLiteral("首保");
    if (workOrder.startsWith(u'1'))
        return QStringLiteral("索赔");
    return QStringLiteral("正常修理");
}

QString visitPropertyText(const QString &code)
{
    static const char *const texts[] = { "正常", "免保", "索赔", "站索", "另项", "免费", "消费卡" };
    const QString stored = text::Trim(code);
    if (stored.size() == 1 && stored[0] >= u'0' && stored[0] <= u'6')
        return QString::fromUtf8(texts[stored[0].unicode() - u'0']);
    return stored;
}

QString materialRemarkText(const QString &code)
{
    const QString stored = text::Trim(code);
    return stored == QLatin1String("0") ? QStringLiteral("前台料") : stored;
}
