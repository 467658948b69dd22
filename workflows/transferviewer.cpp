#include "workflows/transferviewer.h"

#include "core/connection/datamodule.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/datalineedit.h"
#include "workflows/datasetqueries.h"
#include "workflows/documentform.h"
#include "workflows/documentphotos.h"
#include "workflows/routewindow.h"
#include "workflows/transferlistwindow.h"
#include "workflows/transferrules.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using documentform::addCaptioned;
using documentform::group;
using workflowqueries::openQuery;
using workflowqueries::trimmedField;

namespace {

void posted(ClientDataSet &dataSet)
{
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert)
        dataSet.post();
}

} // namespace

Ttsscxqdb_f::Ttsscxqdb_f(Tdm &dm, Ttsscxqdbgl_f &list, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_list(list)
    , m_header(list.tsscxqdb_cds)
    , m_freight(new ClientDataSet(QStringLiteral("yf_cds"), this))
{
    setObjectName(QStringLiteral("tsscxqdb_f"));
    buildForm();
    const std::pair<const char *, void (Ttsscxqdb_f::*)()> handlers[] = {
        { "photo_btn", &Ttsscxqdb_f::photoClick },
        { "prior_btn", &Ttsscxqdb_f::priorClick },
        { "next_btn", &Ttsscxqdb_f::nextClick },
        { "route_btn", &Ttsscxqdb_f::routeClick },
    };
    for (const auto &[name, handler] : handlers)
        connect(button(QString::fromLatin1(name)), &QToolButton::clicked, this, handler);
    connect(button(QStringLiteral("close_btn")), &QToolButton::clicked, this, &QDialog::close);
}

Ttsscxqdb_f::~Ttsscxqdb_f() = default;

QWidget *Ttsscxqdb_f::add(QWidget *groupBox, const char *caption, const char *field)
{
    DataLineEdit *edit = documentform::boundEdit(m_header, field);
    edit->setReadOnly(true);
    edit->setObjectName(QString::fromLatin1(field));
    addCaptioned(groupBox, QString::fromUtf8(caption), edit);
    m_controls.insert(QString::fromLatin1(field), edit);
    return edit;
}

void Ttsscxqdb_f::buildForm()
{
    setWindowTitle(QStringLiteral("特殊市场需求调拨"));
    resize(1100, 860);
    auto *layout = new QVBoxLayout(this);
    auto *toolBar = new QHBoxLayout;
    const std::pair<const char *, const char *> buttons[] = {
        { "photo_btn", "照片" },
        { "prior_btn", " 上张 " },
        { "next_btn", " 下张 " },
        { "close_btn", "  关闭 " },
    };
    for (const auto &[name, caption] : buttons) {
        QToolButton *made = documentform::toolButton(this, name, QString::fromUtf8(caption));
        toolBar->addWidget(made);
        m_buttons.insert(QString::fromLatin1(name), made);
    }
    toolBar->addStretch();
    layout->addLayout(toolBar);

    QVBoxLayout *page = documentform::scrolledPage(this, layout);
    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("state_lbl"));
    QHBoxLayout *titleRow
        = documentform::addTitleRow(page, QStringLiteral("特殊市场需求调拨"), m_state);
    m_photoNote = new QLabel;
    m_photoNote->setObjectName(QStringLiteral("photo_lbl"));
    m_photoNote->setStyleSheet(QStringLiteral("color: blue"));
    titleRow->addSpacing(20);
    titleRow->addWidget(m_photoNote);
    titleRow->addStretch();

    QGroupBox *head = group(page, QString());
    for (const auto &[field, caption] :
        { std::pair { "fwzh", "服务站号" }, std::pair { "fwzjc", "服务站名称" },
            std::pair { "bjzzcdm", "费用承担方代码" }, std::pair { "bjzzcjc", "费用承担方名称" },
            std::pair { "sprmc", "新建人" }, std::pair { "sprq", "新建日期" },
            std::pair { "gzms", "调拨方案" }, std::pair { "fc", "分厂" } })
        add(head, caption, field);

    QGroupBox *linesBox = group(page, QStringLiteral("材料明细"));
    m_linesGrid = new DataGrid(linesBox);
    m_linesGrid->setObjectName(QStringLiteral("lines_grid"));
    m_linesGrid->setColumns(gridColumns(
        {
            { "clh", "零件号", 140 },
            { "clmc", "零件名称", 200 },
            { "cls", "数量", 60 },
            { "bjje", "保价金额", 80 },
            { "fyzl", "发运重量", 80 },
            { "pch", "申请单号", 120 },
        },
        true));
    m_linesGrid->setReadOnly(true);
    m_linesGrid->setDataSet(m_list.tsscxqdb_cl_cds);
    m_linesGrid->setMinimumHeight(110);
    static_cast<QGridLayout *>(linesBox->layout())->addWidget(m_linesGrid, 0, 0);

    QGroupBox *back = group(page, QStringLiteral("返回信息"));
    for (const auto &[field, caption] :
        { std::pair { "yjdz", "邮寄地址" }, std::pair { "shdw", "收货单位" },
            std::pair { "sjrmc", "收货人" }, std::pair { "lxdh", "联系电话" } })
        add(back, caption, field);

    QGroupBox *shipment = group(page, QStringLiteral("发运信息"));
    add(shipment, "快递号", "kdh");
    QToolButton *route = documentform::toolButton(shipment, "route_btn", QStringLiteral("查"));
    m_buttons.insert(QStringLiteral("route_btn"), route);
    addCaptioned(shipment, QString(), route);
    for (const auto &[field, caption] :
        { std::pair { "fhrq", "发货日期" }, std::pair { "yf", "运费" },
            std::pair { "fhrmc", "发货人" }, std::pair { "fhrlxdh", "联系电话" },
            std::pair { "fhmemo", "备注" }, std::pair { "fhdz", "发货地址" } })
        add(shipment, caption, field);

    QGroupBox *cost = group(page, QStringLiteral("费用"));
    for (const auto &[field, caption] :
        { std::pair { "qrrmc", "确认人" }, std::pair { "qrrq", "确认日期" },
            std::pair { "qrmemo", "备注" }, std::pair { "yf2", "运费" } })
        add(cost, caption, field);
    auto *freight = new DataGrid(cost);
    freight->setObjectName(QStringLiteral("freight_grid"));
    freight->setColumns(gridColumns(
        {
            { "ydh", "运单号", 140 },
            { "wlzfy", "物流总费用", 90 },
            { "wlfyrq", "物流发运日期", 100 },
            { "wlqsrq", "物流签收日期", 100 },
        },
        true));
    freight->setReadOnly(true);
    freight->setDataSet(m_freight);
    freight->setMaximumHeight(90);
    static_cast<QGridLayout *>(cost->layout())->addWidget(freight, 1, 0, 1, 8);

    QGroupBox *carrier = group(page, QStringLiteral("承运信息"));
    m_carrierType = new QComboBox;
    m_carrierType->setObjectName(QStringLiteral("cylx_cbox"));
    m_carrierType->addItems({ QStringLiteral("经销商自行承运"), QStringLiteral("公司统一物流") });
    m_carrierType->setEnabled(false);
    addCaptioned(carrier, QStringLiteral("承运类型"), m_carrierType);
    for (const auto &[field, caption] : { std::pair { "cydw", "承运单位" },
             std::pair { "cydwdm", "承运单位代码" }, std::pair { "yfdrrq", "运费导入日期" },
             std::pair { "fyzl", "发运重量" }, std::pair { "bjje", "保价金额" },
             std::pair { "wlydh", "物流运单号" }, std::pair { "wlfssm", "物流发送说明" } })
        add(carrier, caption, field);
}

QString Ttsscxqdb_f::text(const char *field) const
{
    return trimmedField(*m_header, field);
}

void Ttsscxqdb_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ErrorRoute::guard([this] { refreshDisplay(); });
    control(QStringLiteral("fwzh"))->setFocus();
}

void Ttsscxqdb_f::refreshDisplay()
{
    if (!m_header->isActive() || m_header->isEmpty()) {
        m_state->clear();
        m_photoNote->clear();
        return;
    }
    const QString station = text("fwzh");
    const QString number = text("zyh");
    m_state->setText(
        transfer::stateText(text("zt"), text("spbz"), text("shbz"), transfer::StateView::Viewer));
    bool photos = false;
    for (const char *field : { "url1", "url2", "url3", "url4" })
        photos = photos || !text(field).isEmpty();
    m_photoNote->setText(photos ? QStringLiteral("此单含照片") : QString());

    openQuery(*m_list.tsscxqdb_cl_cds, transfer::linesSql(station, number, m_list.queryPrefix()));
    ClientDataSet &command = *m_list.CDS_tmp;
    openQuery(command, transfer::freightSql(station, number));
    m_freight->setData(command.data());
    m_carrierType->setCurrentText(transfer::carrierTypeText(text("cylx")));
}

void Ttsscxqdb_f::photoClick()
{
    ErrorRoute::guard([this] {
        if (m_header->isActive() && !m_header->isEmpty())
            showDocumentPhotos(m_dm, *m_header, transferPhotos(), this);
    });
}

void Ttsscxqdb_f::routeClick()
{
    ErrorRoute::guard([this] {
        if (!text("kdh").isEmpty())
            ShowRoute(text("fwzh"), text("kdh"));
    });
}

bool Ttsscxqdb_f::leaveTransfer()
{
    if (!m_header->isActive())
        return true;
    posted(*m_header);
    if (m_header->changeCount() == 0)
        return true;
    if (!Dialogs::askYesNo(QStringLiteral("警告信息"),
            QStringLiteral("当前数据信息已被修改，确认放弃吗？             "), DialogIcon::Question,
            DialogButton::No))
        return false;
    m_header->cancelUpdates();
    return true;
}

void Ttsscxqdb_f::priorClick()
{
    ErrorRoute::guard([this] {
        if (!leaveTransfer())
            return;
        m_header->prior();
        refreshDisplay();
    });
}

void Ttsscxqdb_f::nextClick()
{
    ErrorRoute::guard([this] {
        if (!leaveTransfer())
            return;
        m_header->next();
        refreshDisplay();
    });
}

void Ttsscxqdb_f::reject()
{
    close();
}

void Ttsscxqdb_f::closeEvent(QCloseEvent *event)
{
    bool leave = true;
    ErrorRoute::guard([&] { leave = leaveTransfer(); });
    if (!leave) {
        event->ignore();
        return;
    }
    event->accept();
}
