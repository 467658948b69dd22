#include "settlement/settlementcolumns.h"

#include "platform/dataset/field.h"
#include "settlement/settlementcodes.h"

#include <initializer_list>
#include <utility>

namespace settlementgrid {

namespace {

using Pair = std::pair<const char *, const char *>;

QVector<GridColumn> columns(std::initializer_list<Pair> pairs)
{
    QVector<GridColumn> table;
    for (const auto &[field, title] : pairs) {
        GridColumn column;
        column.field = QString::fromUtf8(field);
        column.title = QString::fromUtf8(title);
        table.append(column);
    }
    return table;
}

// Column titles that are their field names.
QVector<GridColumn> namedColumns(std::initializer_list<const char *> names)
{
    QVector<GridColumn> table;
    for (const char *name : names) {
        GridColumn column;
        column.field = QString::fromUtf8(name);
        column.title = column.field;
        table.append(column);
    }
    return table;
}

void paintCode(CellLook &look, const QString &text)
{
    look.text = text;
    look.textOffset = QPoint(10, 3);
}

} // namespace

QVector<GridColumn> settlementColumns()
{
    return namedColumns({ "结算编号", "结算月份", "索赔单数", "厂牌", "索赔类别", "财务归属",
        "合计", "扣款方向", "工时费", "材料费", "管理费", "服务费", "辅料费", "运费", "调整金额",
        "工时索赔系数", "材料索赔系数", "其他费用", "代工费", "状态", "结算人", "结算日期",
        "开票人", "开票日期", "发票号", "收票人", "收票日期", "扣款人", "扣款日期", "备注" });
}

CellHook settlementCellHook()
{
    return [](const CellContext &cell, CellLook &look) {
        if (!cell.field)
            return;
        const QString name = cell.field->name();
        QString text;
        if (name == QStringLiteral("状态"))
            text = settlementcodes::settlementStateText(cell.string(name));
        else if (name == QStringLiteral("索赔类别"))
            text = settlementcodes::claimTypeText(cell.string(name));
        else
            return;
        paintCode(look, text);
        look.color = QColor(0, 0, 255);
        look.font = QFont(QStringLiteral("宋体"), 9);
    };
}

QVector<GridColumn> claimColumns()
{
    return columns({ { "fwzh", "服务站号" }, { "fwzjc", "服务站简称" }, { "sqdh", "申请单号" },
        { "spje", "合计" }, { "gsf", "工时费" }, { "clf", "材料费" }, { "glf", "管理费" },
        { "fwf", "服务费" }, { "flf", "辅料费" }, { "yf", "运费" }, { "bcf", "补偿费" },
        { "gsspxs", "工时索赔系数" }, { "spxs", "材料索赔系数" }, { "cph", "车牌号" },
        { "xh", "型号" }, { "dph", "底盘号" } });
}

QVector<GridColumn> adjustmentColumns()
{
    return columns({ { "bjzzcdm", "配套厂代码" }, { "bjzzcjc", "配套厂简称" },
        { "sbh", "调整单识别号" }, { "tzlb", "调整类别" }, { "tzje", "调整金额" } });
}

QVector<GridColumn> transportColumns()
{
    return columns({ { "dwdm", "配套厂代码" }, { "bjzzcjc", "配套厂简称" },
        { "fwzh", "交通费产生服务商" }, { "fwzjc", "服务商简称" }, { "jtfspdh", "交通费索赔单号" },
        { "tzyy", "调整原因" }, { "tzje", "调整金额" } });
}

QVector<GridColumn> otherFeeColumns()
{
    return columns({ { "fwzh", "配套厂代码" }, { "fwzjc", "配套厂简称" },
        { "tzwjmc", "调整文件名称" }, { "tzyy", "调整原因" }, { "tzje", "调整金额" } });
}

QVector<GridColumn> maintenanceColumns()
{
    return columns({ { "fwzh", "服务站号" }, { "fwzjc", "服务站名称" }, { "sqdh", "保养卡号" },
        { "xh", "型号" }, { "dph", "底盘号" }, { "shbz", "审核标志" }, { "sm", "审核说明" },
        { "shrmc", "审核人" }, { "shrq", "审核日期" }, { "fdjh", "发动机号" },
        { "bsxh", "变速箱号" }, { "scrq", "生产日期" }, { "lzrq", "领证日期" },
        { "byrq", "保养日期" }, { "xslc", "行驶里程" }, { "bycs", "保养类别" },
        { "byje", "保养费" }, { "srrq", "输入日期" } });
}

QVector<GridColumn> materialColumns()
{
    return columns(
        { { "clh", "材料号" }, { "clmc", "材料名称" }, { "cls", "材料数" }, { "cldj", "批发价" },
            { "clf", "材料费" }, { "spxs", "索赔系数" }, { "xsdj", "零售价" }, { "dw", "单位" } });
}

CellHook maintenanceCellHook()
{
    return [](const CellContext &cell, CellLook &look) {
        if (cell.field && cell.field->name() == QStringLiteral("bycs"))
            paintCode(look,
                settlementcodes::maintenanceTypeText(cell.value(QStringLiteral("bycs")).toInt()));
    };
}

QVector<GridColumn> invoiceColumns()
{
    return columns({ { "fpph", "发票批号" }, { "fphm", "发票号" }, { "lb", "类别" },
        { "hjje", "含税金额" }, { "je", "不含税金额" }, { "sj", "税额" }, { "spr", "收票人" },
        { "sprq", "收票日期" }, { "spsj", "收票时间" }, { "kprmc", "开票人" },
        { "kprq", "开票日期" }, { "czymc", "操作员" }, { "memo", "备注" } });
}

QVector<GridColumn> adjustmentListColumns(bool withState)
{
    QVector<GridColumn> table = columns({ { "bh", "编号" }, { "bjzzcdm", "配套厂代码" },
        { "bjzzcjc", "配套厂简称" }, { "tzlb", "调整类别" }, { "sbh", "调整单识别号" },
        { "tzje", "调整金额" }, { "tzyy", "调整原因" }, { "bz", "备注" }, { "srbm", "输入部门" },
        { "srrmc", "输入人名称" }, { "lxdh", "联系电话" }, { "srrq", "输入日期" },
        { "shrmc", "审核人名称" }, { "shrq", "审核日期" }, { "zt", "状态" }, { "jsbh", "结算编号" },
        { "jsrq", "结算日期" } });
    if (!withState)
        table.removeIf(
            [](const GridColumn &column) { return column.field == QStringLiteral("zt"); });
    return table;
}

CellHook adjustmentListCellHook()
{
    return [](const CellContext &cell, CellLook &look) {
        if (cell.field && cell.field->name() == QStringLiteral("zt"))
            paintCode(
                look, settlementcodes::adjustmentStateText(cell.string(QStringLiteral("zt"))));
    };
}

} // namespace settlementgrid
