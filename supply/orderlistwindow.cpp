#include "supply/orderlistwindow.h"
#include "ui_orderlistwindow.h"

#include "core/connection/datamodule.h"
#include "core/shell/shellstate.h"
#include "core/shell/signinstate.h"
#include "documents/statetabs.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "supply/orderacceptwindow.h"
#include "supply/ordercodes.h"
#include "supply/ordercolumns.h"
#include "supply/orderfinddialog.h"

#include <QCloseEvent>

namespace {

const char *const kTabFilters[] = { "", "zt='1'", "zt='2'", "zt='3'", "zt='4'" };
constexpr int kArrivedTab = 3;

CellHook stateHook()
{
    return [](const CellContext &cell, CellLook &look) {
        if (!cell.field || cell.field->name() != QLatin1String("zt"))
            return;
        const QString code = cell.string(QStringLiteral("zt")).trimmed();
        const QColor color = code == u'1' ? kStateRed : code == u'2' ? kStateBlue : QColor();
        ordergrid::paintState(look, afterSalesStateText(code), color);
    };
}

// What opening an order or the finder may fail on is left without a message; a lost
// connection still goes on to the error route, which offers the reconnect.
template <typename Step> void quietly(Step step)
{
    ErrorRoute::guard([&] {
        try {
            step();
        } catch (const ServerError &) {
        } catch (const DataSetError &) { }
    });
}

} // namespace

Tordermanaf::Tordermanaf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tordermanaf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    ordergrid::setUpTabGrids({ grid(0), grid(1), grid(2), grid(3), grid(4) },
        m_dm.dataSource(QStringLiteral("ds_bjcdd")), ordergrid::afterSalesListColumns,
        [](int) { return stateHook(); });
    for (int tab = 0; tab < 5; ++tab)
        connect(grid(tab), &DataGrid::cellDoubleClicked, this, &Tordermanaf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tordermanaf::ToolButton2Click);
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tordermanaf::ToolButton1Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tordermanaf::ToolButton3Click);
    connect(m_ui->ToolButton4, &QToolButton::clicked, this, &QWidget::close);
    connect(
        m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tordermanaf::PageControl1Change);
}

Tordermanaf::~Tordermanaf() = default;

DataGrid *Tordermanaf::grid(int tab) const
{
    DataGrid *grids[]
        = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3, m_ui->DBGrid4, m_ui->DBGrid5 };
    return tab >= 0 && tab < 5 ? grids[tab] : nullptr;
}

void Tordermanaf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tordermanaf::FormShow()
{
    ErrorRoute::guard([this] {
        OrderListOpen = QStringLiteral("1");
        // This list takes its range from the computer's own calendar.
        const QDate today = QDate::currentDate();
        m_ui->DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
        m_ui->DateTimePicker2->setDate(today);
        ClientDataSet &orders = *m_dm.cds_bjcdd;
        orders.reopen(afterSalesFirstLoadSql(signInState().SupplierCode));
    });
}

void Tordermanaf::closeEvent(QCloseEvent *event)
{
    OrderListOpen = QStringLiteral("0");
    event->accept();
}

void Tordermanaf::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        m_ui->PageControl1->setCurrentIndex(0);
        m_ui->Label2->clear();
        ClientDataSet &orders = *m_dm.cds_bjcdd;
        {
            const WaitNotice notice(m_ui->wait_pbx, waittext::searching);
            if (!reopenInBackground(orders,
                    afterSalesSearchSql(signInState().SupplierCode,
                        m_ui->DateTimePicker1->date(), m_ui->DateTimePicker2->date()),
                    this))
                return;
        }
        m_ui->Label2->setText(
            QStringLiteral("共检索到【%1】条订单信息！").arg(orders.recordCount()));
    });
}

void Tordermanaf::PageControl1Change()
{
    quietly([this] {
        ClientDataSet &orders = *m_dm.cds_bjcdd;
        if (!orders.isActive())
            return;
        const int tab = qBound(0, m_ui->PageControl1->currentIndex(), 4);
        ordergrid::showTabFilter(orders, tabEntry(kTabFilters, tab));
        showCount();
    });
}

void Tordermanaf::showCount()
{
    const int rows = m_dm.cds_bjcdd->recordCount();
    m_ui->Label2->setText(m_ui->PageControl1->currentIndex() == kArrivedTab
            ? QStringLiteral("共计数据条数:%1").arg(rows)
            : QStringLiteral("共检索到【%1】条订单信息！").arg(rows));
}

void Tordermanaf::ToolButton3Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &orders = *m_dm.cds_bjcdd;
        if (orders.isActive() && orders.isEmpty()) {
            Dialogs::warning(QStringLiteral("提示"), QStringLiteral("当前没有记录！"));
            return;
        }
        quietly([&] {
            Tddczf finder(orders, this);
            Dialogs::execModal(&finder);
        });
    });
}

void Tordermanaf::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &orders = *m_dm.cds_bjcdd;
        if (orders.isActive() && orders.isEmpty()) {
            Dialogs::warning(QStringLiteral("提示"), QStringLiteral("当前没有记录！"));
            return;
        }
        if (!orders.isActive())
            return;
        quietly([&] {
            ClientDataSet &header = *m_dm.CDS_bjcddml;
            header.reopen(orderHeaderSql(
                QStringLiteral("bjcddml"), orders.fieldByName(QStringLiteral("zyh"))->asString()));
            Tddxbf acceptance(m_dm, this);
            Dialogs::execModal(&acceptance);
        });
    });
}
