#include "quality/technicalassistance.h"

#include "core/connection/datamodulefields.h"
#include "platform/dataset/field.h"
#include "platform/text/trim.h"

namespace assistance {

QString searchSql(const QDate &from, const QDate &to, const QString &supplierCode)
{
    const QString format = QStringLiteral("yyyyMMdd");
    return QStringLiteral("select * from jsyzfkd where rq>=%1 and rq<=%2 and zt<>'0' and "
                          "zjbjc='1' and bjzzcdm=%3")
        .arg(datamodule::sqlQuoted(from.toString(format)),
            datamodule::sqlQuoted(to.toString(format)), datamodule::sqlQuoted(supplierCode));
}

QString tabFilter(Tab tab)
{
    switch (tab) {
    case Tab::Waiting:
        return QStringLiteral("zt='1'");
    case Tab::Confirmed:
        return QStringLiteral("zt='2'");
    case Tab::All:
        break;
    }
    return QStringLiteral("zt<>'0'");
}

QString stateText(const QString &zt)
{
    if (zt == QLatin1String("1"))
        return QStringLiteral("未确认");
    if (zt == QLatin1String("2"))
        return QStringLiteral("已确认");
    return {};
}

QString vehicleUseText(const QString &clyt)
{
    const QString code = text::Trim(clyt);
    if (code == QLatin1String("1"))
        return QStringLiteral("出租");
    if (code == QLatin1String("2"))
        return QStringLiteral("个人");
    return QStringLiteral("公务");
}

QString searchCountText(int rows)
{
    return QStringLiteral("共【%1】份报告").arg(rows);
}

QString tabCountText(int rows)
{
    return QStringLiteral("共【%1】份").arg(rows);
}

QVector<GridColumn> gridColumns(bool withState)
{
    QVector<GridColumn> columns = ::gridColumns({
        { "fwzh", "服务站号", 70 },
        { "fwzjc", "服务站名称", 100 },
        { "sqdh", "报告编号", 90 },
        { "rq", "报告日期", 80 },
        { "zt", "处理状态", 70 },
        { "gzms", "故障描述", 200 },
        { "lb", "类别", 80 },
        { "yhmc", "用户名称", 120 },
        { "yhdh", "用户电话", 100 },
        { "lxr", "联系人", 70 },
        { "xh", "车型", 80 },
        { "dph", "底盘号", 140 },
        { "fdjh", "发动机号", 100 },
        { "bsxh", "变速箱号", 100 },
        { "scrq", "生产日期", 80 },
        { "lzrq", "购车日期", 80 },
        { "xslc", "行驶里程", 70 },
    });
    if (!withState)
        columns.removeIf(
            [](const GridColumn &column) { return column.field == QLatin1String("zt"); });
    for (GridColumn &column : columns)
        column.visible = column.field != QLatin1String("yhdh");
    return columns;
}

CellHook stateCellHook()
{
    return [](const CellContext &cell, CellLook &look) {
        if (!cell.field || cell.field->name() != QLatin1String("zt"))
            return;
        look.text = stateText(cell.string(QStringLiteral("zt")));
        look.textOffset = QPoint(10, 3);
    };
}

} // namespace assistance
