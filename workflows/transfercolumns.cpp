#include "workflows/transfercolumns.h"

#include "core/connection/datamodulefields.h"
#include "platform/dataset/clientdataset.h"
#include "workflows/earlyreturnrules.h"
#include "workflows/transferrules.h"

namespace transfer {

namespace {

const ColumnEntry kColumns[] = {
    { "fwzh", "服务站号", 70 },
    { "fwzjc", "服务站名称", 100 },
    { "zt", "处理状态", 70 },
    { "gzms", "调拨方案", 160 },
    { "bjzzcdm", "费用承担方代码", 100 },
    { "sprmc", "新建操作员", 80 },
    { "fhrq", "发货日期", 80 },
    { "kdh", "快递号", 110 },
    { "qrrmc", "确认人", 70 },
    { "qrrq", "确认日期", 80 },
    { "yf", "运费", 60 },
    { "shsm", "审核说明", 140 },
    { "fwzjsbh", "服务站/物流商结算编号", 140 },
    { "bjcjsbh", "配套厂结算编号", 100 },
    { "cwgs", "财务归属", 70 },
    { "cp", "厂牌", 70 },
    { "cylx", "承运类型", 100 },
    { "cydw", "承运单位", 100 },
    { "cydwdm", "承运单位代码", 90 },
    { "yfdrrq", "运费导入日期", 90 },
    { "wlydh", "物流运单号", 110 },
    { "wlfssm", "物流发送说明", 140 },
    { "fyzl", "发运重量", 70 },
    { "bjje", "保价金额", 70 },
    { "yjdz", "邮寄地址", 200 },
    { "shdw", "收货单位", 120 },
    { "sjrmc", "收货人", 70 },
    { "lxdh", "收货人联系电话", 110 },
    { "fhrmc", "发货人", 70 },
};

bool isField(const Field *field, const char *name)
{
    return field && field->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QVector<GridColumn> listColumns()
{
    return gridColumns(kColumns, true);
}

CellHook listCellHook()
{
    return [](const CellContext &cell, CellLook &look) {
        if (isField(cell.field, "zt")) {
            look.text
                = stateText(cell.string(QStringLiteral("zt")), cell.string(QStringLiteral("spbz")),
                    cell.string(QStringLiteral("shbz")), StateView::List);
            look.textOffset = QPoint(10, 3);
        } else if (isField(cell.field, "spbz") || isField(cell.field, "shbz")) {
            look.text = earlyreturn::approvalMark(cell.string(cell.field->name()));
        }
    };
}

void declareTransferFields(ClientDataSet &transfers)
{
    transfers.addField(QStringLiteral("zt"), FieldType::String);
    transfers.addField(QStringLiteral("fhrlxdh"), FieldType::String)
        ->setTextHandler([](const Field &field, bool) {
            return earlyreturn::senderPhoneText(
                field.dataSet()->fieldByName(QStringLiteral("zt"))->asString(), field.asString());
        });
    transfers.addField(QStringLiteral("cylx"), FieldType::String)
        ->setTextHandler(
            [](const Field &field, bool) { return carrierTypeText(field.asString()); });
    for (const char *name : { "sqrq", "sprq", "fhrq", "qrrq", "shrq" })
        transfers.addField(QString::fromLatin1(name), FieldType::String)
            ->setEditMask(QString::fromLatin1(datamodule::kDateMask));
}

} // namespace transfer
