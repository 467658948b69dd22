// The layout of the early-return editor and the protection of its field groups.
#include "workflows/earlyreturneditor.h"

#include "core/connection/datamodule.h"
#include "platform/dataset/clientdataset.h"
#include "platform/widgets/datacombobox.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/datalabel.h"
#include "platform/widgets/datalineedit.h"
#include "platform/widgets/datamemo.h"
#include "workflows/documentform.h"
#include "workflows/earlyreturnlistwindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using documentform::boundEdit;
using documentform::group;
using documentform::toolButton;

DataMemo *memo(ClientDataSet *dataSet, const char *field)
{
    auto *control = new DataMemo;
    control->bind(dataSet, QString::fromLatin1(field));
    control->setMaximumHeight(54);
    return control;
}

DataComboBox *combo(
    ClientDataSet *dataSet, const char *field, const QStringList &items, bool listOnly)
{
    auto *control = new DataComboBox;
    control->setListOnly(listOnly);
    control->addItems(items);
    control->bind(dataSet, QString::fromLatin1(field));
    return control;
}

} // namespace

QWidget *TForm_tqfj::addControl(
    QWidget *groupBox, const QString &label, const char *field, QWidget *control)
{
    QLabel *caption = documentform::addCaptioned(groupBox, label, control);
    if (field) {
        control->setObjectName(QString::fromLatin1(field));
        m_controls.insert(QString::fromLatin1(field), control);
    }
    return caption;
}

void TForm_tqfj::buildForm()
{
    setWindowTitle(QStringLiteral("提前返件"));
    resize(1180, 900);
    auto *layout = new QVBoxLayout(this);

    auto *toolBar = new QHBoxLayout;
    const std::pair<const char *, QString> buttons[] = {
        { "new_btn", QStringLiteral("新建") },
        { "edit_btn", QStringLiteral("修改") },
        { "save_btn", QStringLiteral("保存") },
        { "submit_btn", QStringLiteral("提交") },
        { "revoke_btn", QStringLiteral("撤销") },
        { "photo_btn", QStringLiteral("照片") },
        { "prior_btn", QStringLiteral(" 上张 ") },
        { "next_btn", QStringLiteral(" 下张 ") },
        { "close_btn", QStringLiteral("  关闭 ") },
    };
    for (const auto &[name, caption] : buttons) {
        QToolButton *button = toolButton(this, name, caption);
        toolBar->addWidget(button);
        m_buttons.insert(QString::fromLatin1(name), button);
    }
    m_buttons.value(QStringLiteral("prior_btn"))->setToolTip(QStringLiteral("前一张索赔单"));
    m_buttons.value(QStringLiteral("next_btn"))->setToolTip(QStringLiteral("后一张索赔单"));
    toolBar->addStretch();
    layout->addLayout(toolBar);

    QVBoxLayout *page = documentform::scrolledPage(this, layout);
    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("state_lbl"));
    documentform::addTitleRow(page, QStringLiteral("提前返件"), m_state)->addStretch();

    ClientDataSet *h = m_header;
    QGroupBox *head = group(page, QString());
    DataLineEdit *station = boundEdit(h, "fwzh");
    station->setToolTip(QStringLiteral("双击选择服务站"));
    station->setUpperCase(true);
    addControl(head, QStringLiteral("服务站号"), "fwzh", station);
    m_stationName = new DataLabel;
    m_stationName->bind(m_dm.dataSource(QStringLiteral("DS_fwz")), QStringLiteral("fwzjc"));
    addControl(head, QStringLiteral("服务站名称"), "fwzjc", m_stationName);
    DataLineEdit *number = boundEdit(h, "sqdh");
    number->setUpperCase(true);
    addControl(head, QStringLiteral("申请单号"), "sqdh", number);
    m_department = new QLineEdit;
    m_department->setReadOnly(true);
    addControl(head, QStringLiteral("申请单位"), "department", m_department);
    auto *plant = new DataLabel;
    plant->bind(h, QStringLiteral("fc"));
    addControl(head, QStringLiteral("分厂"), "fc", plant);

    QGroupBox *vehicle = group(page, QStringLiteral("车辆信息"));
    const std::pair<const char *, const char *> vehicleFields[]
        = { { "bjzzcdm", "部件厂代码" }, { "bjzzcjc", "部件厂名称" }, { "xh", "型号" },
              { "dph", "底盘号" }, { "fdjh", "发动机号" }, { "cph", "车牌号码" },
              { "xslc", "行驶里程" }, { "scrq", "生产日期" }, { "lzrq", "购车日期" } };
    for (const auto &[field, label] : vehicleFields)
        addControl(vehicle, QString::fromUtf8(label), field, boundEdit(h, field));
    static_cast<QLineEdit *>(control(QStringLiteral("xslc")))->setMaxLength(6);
    addControl(vehicle, QStringLiteral("故障描述"), "gzms", memo(h, "gzms"));
    addControl(vehicle, QStringLiteral("检查结果"), "cljg", memo(h, "cljg"));
    for (const auto &[field, label] : vehicleFields)
        m_groups[Vehicle].append(control(QString::fromLatin1(field)));
    m_groups[Vehicle] << control(QStringLiteral("gzms")) << control(QStringLiteral("cljg"));

    QGroupBox *linesBox = group(page, QStringLiteral("材料明细"));
    m_linesGrid = new DataGrid(linesBox);
    m_linesGrid->setObjectName(QStringLiteral("lines_grid"));
    m_linesGrid->setColumns({
        { .field = QStringLiteral("clh"), .title = QStringLiteral("零件号"), .width = 140 },
        { .field = QStringLiteral("clmc"), .title = QStringLiteral("零件名称"), .width = 200 },
        { .field = QStringLiteral("cls"), .title = QStringLiteral("数量"), .width = 60 },
        { .field = QStringLiteral("tqfjbz"),
            .title = QStringLiteral("提前返回标志"),
            .width = 100 },
    });
    m_linesGrid->setDataSet(m_list.cds_tqfjcl);
    m_linesGrid->setMinimumHeight(110);
    m_linesGrid->setCellHook([](const CellContext &cell, CellLook &look) {
        if (cell.field && cell.field->name() == QLatin1String("tqfjbz"))
            look.text = cell.string(QStringLiteral("tqfjbz")) == QLatin1String("1")
                ? QStringLiteral("√")
                : QString();
    });
    static_cast<QGridLayout *>(linesBox->layout())->addWidget(m_linesGrid, 0, 0);

    QGroupBox *back = group(page, QStringLiteral("返回信息"));
    addControl(back, QStringLiteral("返回故障件名称"), "fhssjmc", boundEdit(h, "fhssjmc"));
    addControl(back, QStringLiteral("返回方式"), "fhfs",
        combo(h, "fhfs",
            { QString(), QStringLiteral("特快专递"), QStringLiteral("公路物流"),
                QStringLiteral("其他") },
            false));
    addControl(back, QStringLiteral("邮寄费用"), "yjfy",
        combo(h, "yjfy", { QStringLiteral("到付"), QStringLiteral("垫付"), QStringLiteral("自提") },
            true));
    addControl(back, QStringLiteral("调返类别"), "dflb",
        combo(h, "dflb", { QStringLiteral("常规调返"), QStringLiteral("紧急调返") }, false));
    DataComboBox *deadline = combo(
        h, "yjsx", { QString(), QStringLiteral("24小时"), QStringLiteral("48小时") }, false);
    addControl(back, QStringLiteral("邮寄时限"), "yjsx", deadline)->hide();
    deadline->hide();
    addControl(back, QStringLiteral("申请日期"), "sqrq", boundEdit(h, "sqrq"));
    addControl(back, QStringLiteral("申请人"), "sqrmc", boundEdit(h, "sqrmc"));
    addControl(back, QStringLiteral("实际调件人"), "cdfqrrmc", boundEdit(h, "cdfqrrmc"));
    addControl(back, QStringLiteral("实际调件人电话"), "sjdjrdh", boundEdit(h, "sjdjrdh"));
    QToolButton *pick = toolButton(back, "address_btn", QStringLiteral("选"));
    m_buttons.insert(QStringLiteral("address_btn"), pick);
    addControl(back, QString(), nullptr, pick);
    for (const auto &[field, label] :
        { std::pair { "yjdz", "邮寄地址" }, std::pair { "shdw", "收货单位" },
            std::pair { "sjrmc", "收货人" }, std::pair { "lxdh", "联系电话" } }) {
        DataLineEdit *readOnly = boundEdit(h, field);
        readOnly->setReadOnly(true);
        addControl(back, QString::fromUtf8(label), field, readOnly);
    }
    for (const char *field :
        { "fhssjmc", "yjfy", "yjsx", "dflb", "fhfs", "sqrq", "sqrmc", "cdfqrrmc", "sjdjrdh" })
        m_groups[Return].append(control(QString::fromLatin1(field)));
    m_groups[Return].append(pick);

    QGroupBox *approval = group(page, QStringLiteral("质量信息管理部审批"));
    addControl(approval, QStringLiteral("审批人"), "sprmc", boundEdit(h, "sprmc"));
    addControl(approval, QStringLiteral("审批日期"), "sprq", boundEdit(h, "sprq"));
    addControl(approval, QStringLiteral("审批说明"), "spsm", boundEdit(h, "spsm"));
    m_approvalMark = new QLabel;
    m_approvalMark->setStyleSheet(QStringLiteral("color: red"));
    addControl(approval, QStringLiteral("审批结果"), "spbz", m_approvalMark);
    m_groups[Approval] << control(QStringLiteral("sprmc")) << control(QStringLiteral("sprq"))
                       << control(QStringLiteral("spsm"));

    QGroupBox *shipment = group(page, QStringLiteral("发运信息"));
    addControl(shipment, QStringLiteral("邮寄方式"), "yjfs", boundEdit(h, "yjfs"));
    addControl(shipment, QStringLiteral("承运商"), "cys", boundEdit(h, "cys"));
    addControl(shipment, QStringLiteral("快递号"), "kdh", boundEdit(h, "kdh"));
    QToolButton *route = toolButton(shipment, "route_btn", QStringLiteral("查"));
    m_buttons.insert(QStringLiteral("route_btn"), route);
    addControl(shipment, QString(), nullptr, route);
    addControl(shipment, QStringLiteral("发货日期"), "fhrq", boundEdit(h, "fhrq"));
    addControl(shipment, QStringLiteral("运费"), "yf", boundEdit(h, "yf"));
    addControl(shipment, QStringLiteral("发货人"), "fhrmc", boundEdit(h, "fhrmc"));
    m_senderPhoneLabel = static_cast<QLabel *>(
        addControl(shipment, QStringLiteral("联系电话"), "fhrlxdh", boundEdit(h, "fhrlxdh")));
    addControl(shipment, QStringLiteral("发货地址"), "fhdz", boundEdit(h, "fhdz"));
    addControl(shipment, QStringLiteral("备注"), "fhmemo", boundEdit(h, "fhmemo"));
    for (const char *field :
        { "yjfs", "cys", "kdh", "fhrq", "yf", "fhrmc", "fhrlxdh", "fhdz", "fhmemo" })
        m_groups[Shipment].append(control(QString::fromLatin1(field)));

    QGroupBox *confirmation = group(page, QStringLiteral("主机厂确认"));
    addControl(confirmation, QStringLiteral("确认人"), "qrrmc", boundEdit(h, "qrrmc"));
    addControl(confirmation, QStringLiteral("确认日期"), "qrrq", boundEdit(h, "qrrq"));
    addControl(confirmation, QStringLiteral("备注"), "qrmemo", boundEdit(h, "qrmemo"));
    addControl(confirmation, QStringLiteral("运费"), "yf2", boundEdit(h, "yf2"));
    auto *freight = new DataGrid(confirmation);
    freight->setObjectName(QStringLiteral("freight_grid"));
    freight->setColumns({
        { .field = QStringLiteral("ydh"), .title = QStringLiteral("运单号"), .width = 140 },
        { .field = QStringLiteral("wlzfy"), .title = QStringLiteral("物流总费用"), .width = 90 },
        { .field = QStringLiteral("wlfyrq"),
            .title = QStringLiteral("物流发运日期"),
            .width = 100 },
        { .field = QStringLiteral("wlqsrq"),
            .title = QStringLiteral("物流签收日期"),
            .width = 100 },
        { .field = QStringLiteral("wlbjf"),
            .title = QStringLiteral("物流保价费"),
            .visible = false },
        { .field = QStringLiteral("bjje"), .title = QStringLiteral("保价金额"), .visible = false },
        { .field = QStringLiteral("wlbzf"),
            .title = QStringLiteral("物流包装费"),
            .visible = false },
        { .field = QStringLiteral("ccczf"),
            .title = QStringLiteral("超长超重费"),
            .visible = false },
        { .field = QStringLiteral("qtfy"), .title = QStringLiteral("其他费用"), .visible = false },
        { .field = QStringLiteral("wlyf"), .title = QStringLiteral("物流运费"), .visible = false },
        { .field = QStringLiteral("zkhwlyf"),
            .title = QStringLiteral("折扣后物流运费"),
            .visible = false },
    });
    freight->setReadOnly(true);
    freight->setDataSet(m_freight);
    freight->setMaximumHeight(90);
    static_cast<QGridLayout *>(confirmation->layout())->addWidget(freight, 1, 0, 1, 8);
    m_groups[Confirmation] << control(QStringLiteral("qrrmc")) << control(QStringLiteral("qrrq"))
                           << control(QStringLiteral("qrmemo"));

    QGroupBox *adjustment = group(page, QStringLiteral("保修服务部-费用调整"));
    addControl(adjustment, QStringLiteral("调整金额"), "yftzje", boundEdit(h, "yftzje"));
    addControl(adjustment, QStringLiteral("调整日期"), "tzrq", boundEdit(h, "tzrq"));
    addControl(adjustment, QStringLiteral("调整说明"), "tzyy", boundEdit(h, "tzyy"));
    m_reviewMark = new QLabel;
    addControl(adjustment, QStringLiteral("审核结果"), "shbz", m_reviewMark)->hide();
    m_reviewMark->hide();
    m_groups[Adjustment] << control(QStringLiteral("yftzje")) << control(QStringLiteral("tzrq"))
                         << control(QStringLiteral("yf2")) << control(QStringLiteral("tzyy"));

    QGroupBox *settlement = group(page, QStringLiteral("结算信息"));
    QGroupBox *waybill = group(page, QStringLiteral("运单信息"));
    for (const auto &[box, field, label] : {
             std::tuple { settlement, "fwzjsbh", "服务站结算编号" },
             std::tuple { settlement, "bjcjsbh", "配套厂结算编号" },
             std::tuple { waybill, "xdrq", "下单日期" },
             std::tuple { waybill, "zdzrq", "终点站日期" },
             std::tuple { waybill, "khqsrq", "签收日期" },
         }) {
        DataLineEdit *readOnly = boundEdit(h, field);
        readOnly->setReadOnly(true);
        addControl(box, QString::fromUtf8(label), field, readOnly);
    }
    DataMemo *latest = memo(h, "zxzt");
    latest->setReadOnly(true);
    addControl(waybill, QStringLiteral("最新状态"), "zxzt", latest);
}

QToolButton *TForm_tqfj::button(const QString &name) const
{
    return m_buttons.value(name);
}

void TForm_tqfj::protectControl(QWidget *widget, bool protectIt)
{
    if (!widget)
        return;
    if (auto *button = qobject_cast<QToolButton *>(widget)) {
        button->setEnabled(!protectIt);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->setReadOnly(protectIt);
    else if (auto *box = qobject_cast<DataComboBox *>(widget))
        box->setReadOnly(protectIt);
    else if (auto *text = qobject_cast<DataMemo *>(widget))
        text->setReadOnly(protectIt);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, protectIt ? QColor(200, 200, 200) : QColor(Qt::white));
    widget->setPalette(palette);
    widget->setProperty("protected", protectIt);
}

void TForm_tqfj::protect(Group which, bool protectIt)
{
    for (QWidget *widget : m_groups.value(which))
        protectControl(widget, protectIt);
}

bool TForm_tqfj::isProtected(const QString &fieldName) const
{
    const QWidget *widget = control(fieldName);
    return widget && widget->property("protected").toBool();
}
