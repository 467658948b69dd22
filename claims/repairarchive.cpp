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

QVector<GridColumn> repairVisitColumns()
{
    return readOnlyColumns({ { "fwzh", "服务站号" }, { "fwzjc", "服务站名称" },
        { "wtsh", "委托书号" }, { "yhmc", "车主" }, { "lxr", "联系人" }, { "xh", "型号" },
        { "dph", "底盘号" }, { "cph", "车牌号" }, { "lzrq", "购车日期" }, { "xslc", "行驶里程" },
        { "jcrq", "进厂日期" }, { "jcsj", "进厂时间" }, { "ccrq", "出厂日期" },
        { "ccsj", "出厂时间" }, { "fdjh", "发动机号" }, { "bsxh", "变速箱号" }, { "dz", "地址" },
        { "clyt", "车辆用途" }, { "gsf", "工时费" }, { "clf", "材料费" }, { "glf", "管理费" },
        { "je", "合计" }, { "fph", "发票号" }, { "jdy", "接待员" }, { "jsy", "结算员" } });
}

QVector<GridColumn> visitItemColumns()
{
    return readOnlyColumns({ { "gwh", "工位号" }, { "gwmc", "工位名称" }, { "gsf", "工时费" },
        { "xlr", "修理工" }, { "xz", "性质" } });
}

QVector<GridColumn> visitMaterialColumns()
{
    return readOnlyColumns(
        { { "clh", "材料号" }, { "clmc", "材料名称" }, { "cls", "数量" }, { "dw", "单位" },
            { "cldj", "单价" }, { "ljr", "领料人" }, { "xz", "性质" }, { "bz", "备注" } });
}
