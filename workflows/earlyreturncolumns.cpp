#include "workflows/earlyreturncolumns.h"

#include "core/connection/datamodulefields.h"
#include "platform/dataset/clientdataset.h"
#include "workflows/earlyreturnrules.h"

namespace earlyreturn {

namespace {

struct Entry
{
    const char *field;
    const char *title;
    int width;
};

const Entry kColumns[] = {
    { "fwzh", "服务站号", 70 },
    { "sqdh", "申请单号", 100 },
    { "cp", "厂牌", 70 },
    { "zt", "处理状态", 70 },
    { "dph", "底盘号", 140 },
    { "fdjh", "发动机号", 110 },
    { "xh", "车型", 80 },
    { "bjzzcdm", "部件厂代码", 80 },
    { "scrq", "生产日期", 80 },
    { "gzms", "故障现象", 160 },
    { "cljg", "处理结果", 160 },
    { "sqrmc", "申请人", 70 },
    { "sqrq", "申请日期", 80 },
    { "sprmc", "审批人", 70 },
    { "sprq", "审批日期", 80 },
    { "spbz", "审批结果", 60 },
    { "spsm", "审批说明", 160 },
    { "fhrq", "发货日期", 80 },
    { "kdh", "快递号", 110 },
    { "cys", "承运商", 80 },
    { "qrrmc", "确认人", 70 },
    { "qrrq", "确认日期", 80 },
    { "yf", "运费", 60 },
    { "fwzjsbh", "服务站结算编号", 100 },
    { "bjcjsbh", "配套厂结算编号", 100 },
    { "xdrq", "下单日期", 80 },
    { "kdqsrq", "快递签收日期", 90 },
    { "zdzrq", "终点站日期", 90 },
    { "khqsrq", "客户签收日期", 90 },
    { "zxzt", "最新状态", 160 },
};
constexpr int kColumnsWithoutWaybillDates = 25;

bool isField(const Field *field, const char *name)
{
    return field && field->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QVector<GridColumn> listColumns(bool withWaybillDates)
{
    const int count = withWaybillDates ? int(std::size(kColumns)) : kColumnsWithoutWaybillDates;
    QVector<GridColumn> columns;
    for (int i = 0; i < count; ++i) {
        GridColumn column;
        column.field = QString::fromLatin1(kColumns[i].field);
        column.title = QString::fromUtf8(kColumns[i].title);
        column.width = kColumns[i].width;
        column.readOnly = true;
        if (column.field == QLatin1String("spbz")) {
            column.color = QColor(255, 0, 0);
            column.alignment = Qt::AlignCenter;
        }
        columns.append(column);
    }
    return columns;
}

CellHook listCellHook()
{
    return [](const CellContext &cell, CellLook &look) {
        if (isField(cell.field, "zt"))
            look.text
                = stateText(cell.string(QStringLiteral("zt")), cell.string(QStringLiteral("spbz")));
        else if (isField(cell.field, "spbz"))
            look.text = approvalMark(cell.string(QStringLiteral("spbz")));
        else
            return;
        look.textOffset = QPoint(10, 3);
    };
}

void declareRequestFields(ClientDataSet &requests)
{
    requests.addField(QStringLiteral("zt"), FieldType::String);
    requests.addField(QStringLiteral("fhrlxdh"), FieldType::String)
        ->setTextHandler([](const Field &field, bool) {
            return senderPhoneText(
                field.dataSet()->fieldByName(QStringLiteral("zt"))->asString(), field.asString());
        });
    requests.addField(QStringLiteral("cp"), FieldType::String)
        ->setDisplayLabel(QStringLiteral("厂牌"));
    for (const char *name : { "tzrq", "xdrq", "kdqsrq", "zdzrq", "khqsrq" })
        requests.addField(QString::fromLatin1(name), FieldType::String)
            ->setEditMask(QString::fromLatin1(datamodule::kDateMask));
}

} // namespace earlyreturn
