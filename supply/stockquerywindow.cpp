#include "supply/stockquerywindow.h"
#include "ui_stockquerywindow.h"

#include "core/connection/datamodule.h"
#include "core/services/excelexport.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/sortclientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/groupinggrid.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "supply/ordercodes.h"
#include "supply/ordercolumns.h"
#include "supply/partscolumns.h"
#include "supply/stockquery.h"

#include <QCloseEvent>
#include <QMenu>

namespace {

const QColor kBelowSafety(201, 225, 223);
const QColor kOverMaximum(221, 165, 223);

// The popup's filter items in menu order: number, caption and filter; N5 and N6 act on the
// current part, N8 asks for its filter.
struct PopupItem
{
    int number;
    const char *caption;
    const QString *filter;
};
const PopupItem kPopupItems[] = {
    { 1, "显示全部库存信息", nullptr },
    { 2, "显示所有不满足库存信息", &stockfilter::shortage },
    { 3, "显示低于安全库存的库存信息", &stockfilter::belowSafety },
    { 8, "查询低于安全库存的库存信息（比例）", nullptr },
    { 4, "显示高于最大库存的库存信息", &stockfilter::overMaximum },
    { 5, "查看未审量对应订单", nullptr },
    { 6, "库存不满足差异天数（最远订货日期到现在）", nullptr },
    { 7, "（可用量+待检量+采购量-未审量）/最大库存<=0.6", &stockfilter::lowShareOfMaximum },
    { 9, "应采购配件明细", &stockfilter::toPurchase },
    { 10, "待采配件明细", &stockfilter::toOrder },
};

void paintStockCell(const CellContext &cell, CellLook &look)
{
    if (cell.selected)
        return;
    switch (stockMark(cell.value(QStringLiteral("kcl")), cell.value(QStringLiteral("kcxx")),
        cell.value(QStringLiteral("kcsx")))) {
    case StockMark::BelowSafety:
        look.background = kBelowSafety;
        break;
    case StockMark::OverMaximum:
        look.background = kOverMaximum;
        break;
    case StockMark::None:
        break;
    }
    if (cell.field && cell.field->name().compare(QLatin1String("zt"), Qt::CaseInsensitive) == 0) {
        const QString code = cell.string(QStringLiteral("zt"));
        if (code == u'0')
            ordergrid::paintState(look, QStringLiteral("禁用"), kStateRed);
        else if (code == u'1')
            ordergrid::paintState(look, QStringLiteral("正常"), kStateRed);
    }
}

} // namespace

Tclcgcxf::Tclcgcxf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tclcgcxf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_ui->ComboBox3->setCurrentIndex(1); // 正常

    ClientDataSet *list = m_dm.dataSource(QStringLiteral("ds_cgycx"));
    DataGrid *plain = plainGrid();
    plain->setColumns(partsgrid::stockColumns());
    plain->setDataSet(list);
    plain->setReadOnly(true);
    plain->setCellHook(paintStockCell);
    connect(plain, &DataGrid::titleClicked, this, [this](int, const QString &fieldName) {
        ErrorRoute::guard([&] {
            SortClientDataSet(*m_dm.cds_cgycx, QStringLiteral("i") + fieldName, fieldName);
        });
    });

    GroupingGrid *grouping = groupingGrid();
    grouping->setColumns(partsgrid::stockColumns());
    grouping->setGroupFields({ QStringLiteral("cgy") });
    grouping->setSumFields({ QStringLiteral("kyl"), QStringLiteral("kcl"), QStringLiteral("cgs"),
        QStringLiteral("djl"), QStringLiteral("ydl"), QStringLiteral("cls"),
        QStringLiteral("dcl") });
    grouping->setCountPrefix(QStringLiteral("共计数量："));
    grouping->setDataSet(list);
    m_ui->cxNavigator->setDataSet(list);
    m_ui->views->setCurrentWidget(m_ui->groupPage);

    buildPopup();
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tclcgcxf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tclcgcxf::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &QWidget::close);
    connect(m_ui->Button1, &QPushButton::clicked, this, &Tclcgcxf::Button1Click);
}

Tclcgcxf::~Tclcgcxf() = default;

DataGrid *Tclcgcxf::plainGrid() const
{
    return m_ui->DBGrid1;
}

GroupingGrid *Tclcgcxf::groupingGrid() const
{
    return m_ui->cxGrid1;
}

QAction *Tclcgcxf::menuItem(int number) const
{
    return m_items.value(number);
}

bool Tclcgcxf::groupingInFront() const
{
    return m_ui->views->currentWidget() == m_ui->groupPage;
}

void Tclcgcxf::buildPopup()
{
    m_popup = new QMenu(this);
    m_items.fill(nullptr, 11);
    for (const PopupItem &item : kPopupItems) {
        QAction *action = m_popup->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QStringLiteral("N%1").arg(item.number));
        m_items[item.number] = action;
        if (item.filter) {
            action->setCheckable(true);
            const QString filter = *item.filter;
            connect(action, &QAction::triggered, this,
                [this, filter] { ErrorRoute::guard([&] { applyFilter(filter); }); });
        }
    }
    menuItem(1)->setCheckable(true);
    connect(menuItem(1), &QAction::triggered, this, &Tclcgcxf::showAll);
    connect(menuItem(8), &QAction::triggered, this, &Tclcgcxf::filterByPercentage);
    connect(menuItem(5), &QAction::triggered, this, &Tclcgcxf::showOpenOrders);
    connect(menuItem(6), &QAction::triggered, this, &Tclcgcxf::showOldestOrderAge);
    connect(m_popup, &QMenu::aboutToShow, this, &Tclcgcxf::PopupMenu1Popup);
    plainGrid()->setPopupMenu(m_popup);
}

void Tclcgcxf::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        m_ui->Label5->clear();
        repaint();
        ClientDataSet &list = *m_dm.cds_cgycx;
        {
            const WaitNotice notice(m_ui->wait_pbx, waittext::searching);
            StockSearch search;
            search.partNumber = m_ui->Edit1->text();
            search.partName = m_ui->Edit2->text();
            search.warehouse = m_ui->ComboBox1->currentText();
            search.state = m_ui->ComboBox3->currentText();
            if (!reopenInBackground(list, stockSearchSql(search, signInState().SupplierCode), this))
                return;
        }
        showCount();
    });
}

void Tclcgcxf::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        ExcelExportOptions options = listExportOptions(m_ui->wait_pbx);
        options.removeLineBreaksAndQuotes = false;
        options.disableControls = false;
        ExportToExcel(m_dm.cds_cgycx, plainGrid(), options);
    });
}

void Tclcgcxf::Button1Click()
{
    m_plainBehind = !m_plainBehind;
    if (m_plainBehind)
        m_ui->views->setCurrentWidget(m_ui->DBGrid1);
    else
        m_ui->views->setCurrentWidget(m_ui->groupPage);
}

void Tclcgcxf::PopupMenu1Popup()
{
    const ClientDataSet &list = *m_dm.cds_cgycx;
    const QString current = list.isFiltered() ? list.filter() : QString();
    for (const PopupItem &item : kPopupItems) {
        QAction *action = menuItem(item.number);
        if (!action->isCheckable())
            continue;
        action->setChecked(
            item.filter ? *item.filter == current : item.number == 1 && current.isEmpty());
    }
}

void Tclcgcxf::applyFilter(const QString &filter)
{
    ClientDataSet &list = *m_dm.cds_cgycx;
    if (!list.isActive())
        return;
    ordergrid::showTabFilter(list, filter);
    showCount();
}

void Tclcgcxf::showAll()
{
    ErrorRoute::guard([this] {
        ClientDataSet &list = *m_dm.cds_cgycx;
        if (!list.isActive())
            return;
        list.setFiltered(false);
        list.setFilter(QString());
        showCount();
    });
}

void Tclcgcxf::filterByPercentage()
{
    ErrorRoute::guard([this] {
        const QString answer = Dialogs::inputBox(QStringLiteral("比例查询"),
            QStringLiteral("低于安全库存的比例，如：50%只需填入填整数50即可"),
            QStringLiteral("50"));
        ClientDataSet &list = *m_dm.cds_cgycx;
        if (!list.isActive())
            return;
        list.setFiltered(false);
        // Read as a whole number first: only the number's own digits reach the filter.
        const int percent = parseWholeNumber(answer);
        list.setFilter(belowSafetyShareFilter(percent));
        list.setFiltered(true);
        showCount();
    });
}

bool Tclcgcxf::hasRows() const
{
    const ClientDataSet &list = *m_dm.cds_cgycx;
    return list.isActive() && !list.isEmpty();
}

void Tclcgcxf::showOpenOrders()
{
    ErrorRoute::guard([this] {
        ClientDataSet &list = *m_dm.cds_cgycx;
        if (!hasRows())
            return;
        const QString unreviewed = list.fieldByName(QStringLiteral("cls"))->asString();
        if (!hasUnreviewedQuantity(unreviewed))
            return;
        const QString part = list.fieldByName(QStringLiteral("clh"))->asString();
        ClientDataSet &tmp = *m_dm.CDS_tmp;
        tmp.reopen(openOrdersSql(part));
        QVector<OpenOrder> orders;
        for (tmp.first(); !tmp.eof(); tmp.next()) {
            OpenOrder order;
            order.kind = tmp.fieldByName(QStringLiteral("lx"))->asInteger();
            order.fwzh = tmp.fieldByName(QStringLiteral("fwzh"))->asString();
            order.zyh = tmp.fieldByName(QStringLiteral("zyh"))->asString();
            order.ddh = tmp.fieldByName(QStringLiteral("ddh"))->asString();
            order.cls = tmp.fieldByName(QStringLiteral("cls"))->asString();
            orders.append(order);
        }
        tmp.close();
        Dialogs::information(QStringLiteral("提示"), openOrdersText(part, unreviewed, orders));
    });
}

void Tclcgcxf::showOldestOrderAge()
{
    ErrorRoute::guard([this] {
        ClientDataSet &list = *m_dm.cds_cgycx;
        if (!hasRows())
            return;
        const auto value = [&](const char *name) {
            return list.fieldByName(QString::fromLatin1(name))->value();
        };
        if (!isShortOfStock(value("kcl"), value("ydl"), value("djl"), value("cls")))
            return;
        QString today;
        QString unused;
        m_dm.getdate(today, unused);
        ClientDataSet &tmp = *m_dm.CDS_tmp;
        tmp.reopen(oldestOrderSql(list.fieldByName(QStringLiteral("clh"))->asString()));
        const QString earliest
            = tmp.isEmpty() ? QString() : tmp.fieldByName(QStringLiteral("rq"))->asString();
        tmp.close();
        Dialogs::information(
            QStringLiteral("提示"), oldestOrderText(today, earliest).value_or(kNoOpenOrderText));
    });
}

void Tclcgcxf::showCount()
{
    m_ui->Label5->setText(
        QStringLiteral("共找到【%1】条记录！").arg(m_dm.cds_cgycx->recordCount()));
    m_ui->wait_pbx->clear();
}

void Tclcgcxf::closeEvent(QCloseEvent *event)
{
    m_dm.cds_cgycx->close();
    QWidget::closeEvent(event);
}
