#include "claims/claimgridcolumns.h"

#include "claims/claimcodes.h"
#include "platform/dataset/field.h"

#include <initializer_list>

namespace claimgrid {

QVector<GridColumn> claimQueryColumns(LastColumn last)
{
    QVector<GridColumn> columns = readOnlyColumns({
        { "zt", "状态" },
        { "cx", "车系" },
        { "xh", "车型" },
        { "dph", "底盘号" },
        { "scrq", "生产日期" },
        { "lzrq", "购车日期" },
        { "xlrq", "修理日期" },
        { "cp", "厂牌" },
        { "cwgs", "财务归属" },
        { "jdrq", "上传日期" },
        { "xslc", "行驶里程" },
        { "gzms", "故障描述" },
        { "fxyy", "分析原因" },
        { "cljg", "处理结果" },
        { "fwzh", "服务站号" },
        { "fwzjc", "服务站名称" },
        { "sqdh", "索赔单号" },
        { "srrq", "输入日期", false },
        { "fdjh", "发动机号" },
        { "bsxh", "变速箱号" },
        { "ssjdm", "损伤件代码" },
        { "gzlbdm", "故障类别代码" },
        { "gzlbmc", "故障类别名称" },
        { "clh", "材料号" },
        { "clmc", "材料名称" },
        { "gsf", "工时费" },
        { "clf", "材料费" },
        { "glf", "管理费" },
        { "flfbjc", "辅料费" },
        { "fwf", "外出救援" },
        { "yfbjc", "运费" },
        { "spje", "合计" },
        { "shrmc", "审核人" },
        { "shrq", "审核日期" },
        { "jjrmc", "审件人" },
        { "sjrq", "审件日期" },
        { "gzbz", "跟踪状态" },
        { "jsbh2", "结算编号" },
        { "xslc0", "换件里程" },
        { "xlrq0", "换件日期" },
        { "xt", "系统" },
        { "zxt", "子系统" },
        { "gzbwdm", "故障部位代码" },
        { "gzyydm1", "故障原因代码" },
        { "splbms", "索赔类别描述" },
        { "clytms", "车辆用途描述" },
    });
    columns += last == LastColumn::RescueText ? readOnlyColumns({ { "jybzms", "是否救援" } })
                                              : readOnlyColumns({ { "jybz", "jybz" } });
    return columns;
}

QVector<GridColumn> partClaimColumns()
{
    return readOnlyColumns({
        { "jsbh2", "结算编号" },
        { "zt", "状态" },
        { "xh", "车型" },
        { "dph", "底盘号" },
        { "scrq", "生产日期" },
        { "lzrq", "购车日期" },
        { "xlrq", "修理日期" },
        { "xslc", "行驶里程" },
        { "gzms", "故障描述" },
        { "cljg", "处理结果" },
        { "fwzh", "服务站号" },
        { "fwzjc", "服务站名称" },
        { "sqdh", "索赔单号" },
        { "srrq", "输入日期", false },
        { "fdjh", "发动机号" },
        { "bsxh", "变速箱号" },
        { "ssjdm", "损伤件代码" },
        { "gzlbdm", "故障类别代码" },
        { "gzlbmc", "故障类别名称" },
        { "clyt", "车辆用途" },
        { "clh", "材料号" },
        { "clmc", "材料名称" },
        { "gsf", "工时费" },
        { "clf", "材料费" },
        { "glf", "管理费" },
        { "fwf", "外出救援" },
        { "bcf", "赔偿费" },
        { "spje", "合计" },
        { "shrq", "审核日期" },
    });
}

QVector<GridColumn> analysisClaimColumns()
{
    QVector<GridColumn> columns = partClaimColumns();
    for (GridColumn &column : columns) {
        if (column.field == QLatin1String("ssjdm"))
            column.title = QStringLiteral("故障件号");
        if (column.field == QLatin1String("bcf")) {
            column.field = QStringLiteral("yfbjc");
            column.title = QStringLiteral("运费");
        }
    }
    return columns;
}

QVector<GridColumn> statisticsColumns()
{
    return readOnlyColumns({ { "材料号", "" }, { "材料名称", "" }, { "累计次数", "" } });
}

void paintStates(const CellContext &cell, CellLook &look, bool withTracking)
{
    if (!cell.field)
        return;
    const QString &name = cell.field->name();
    QString text;
    QColor color;
    if (name.compare(QLatin1String("zt"), Qt::CaseInsensitive) == 0) {
        text = claimcodes::stateText(cell.string(name));
        color = QColor(255, 0, 0);
    } else if (name.compare(QLatin1String("clyt"), Qt::CaseInsensitive) == 0) {
        text = claimcodes::vehicleUseText(cell.string(name));
        color = QColor(0, 0, 255);
    } else if (withTracking && name.compare(QLatin1String("gzbz"), Qt::CaseInsensitive) == 0) {
        text = claimcodes::trackingScreenText(cell.string(name));
        color = QColor(255, 0, 0);
    } else {
        return;
    }
    look.text = text;
    look.color = color;
    look.textOffset = QPoint(10, 3);
}

CellHook claimQueryCellHook()
{
    return [](const CellContext &cell, CellLook &look) { paintStates(cell, look, true); };
}

CellHook claimListCellHook()
{
    return [](const CellContext &cell, CellLook &look) { paintStates(cell, look, false); };
}

} // namespace claimgrid
