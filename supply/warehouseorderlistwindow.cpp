#include "supply/warehouseorderlistwindow.h"
#include "ui_warehouseorderlistwindow.h"

#include "core/connection/datamodule.h"
#include "core/services/excelexport.h"
#include "core/shell/signinstate.h"
#include "documents/statetabs.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "supply/ordercodes.h"
#include "supply/ordercolumns.h"
#include "supply/warehouseorderwindow.h"

#include <QShowEvent>

namespace {

const char *const kTabFilters[] = { "", "zt='1'", "zt='2'", "zt='5'", "zt='6'", "zt='7'" };
constexpr int kTabs = 6;

void paintWarehouseState(const CellContext &cell, CellLook &look)
{
    if (cell.field && cell.field->name() == QLatin1String("zt"))
        ordergrid::paintState(
            look, warehouseStateText(cell.string(QStringLiteral("zt"))), kStateRed);
}

} // namespace

Tzbddf::Tzbddf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tzbddf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    QList<DataGrid *> grids;
    for (int tab = 0; tab < kTabs; ++tab)
        grids.append(grid(tab));
    ordergrid::setUpTabGrids(grids, m_dm.dataSource(QStringLiteral("ds_zxkddml_tmp")),
        ordergrid::warehouseListColumns, [](int) -> CellHook { return paintWarehouseState; });
    for (DataGrid *tabGrid : grids)
        connect(tabGrid, &DataGrid::cellDoubleClicked, this, &Tzbddf::ToolButton2Click);

    // Every drop-down reads the warehouses again, which clears the choice.
    m_ui->ComboBox1->setListOnly(true);
    m_ui->ComboBox1->setFiller(
        [this] {
            ClientDataSet &tmp = *m_dm.CDS_tmp;
            tmp.reopen(QStringLiteral("select zxkh from zxkxx"));
            QStringList warehouses;
            for (tmp.first(); !tmp.eof(); tmp.next()) {
                const QString code = tmp.fieldByName(QStringLiteral("zxkh"))->trimmedText();
                if (!code.isEmpty())
                    warehouses.append(code);
            }
            return warehouses;
        },
        LazyComboBox::FillMode::EveryDropDown);

    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tzbddf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tzbddf::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tzbddf::ToolButton3Click);
    connect(m_ui->ToolButton4, &QToolButton::clicked, this, &QWidget::close);
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tzbddf::PageControl1Change);
}

Tzbddf::~Tzbddf() = default;

DataGrid *Tzbddf::grid(int tab) const
{
    DataGrid *grids[] = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3, m_ui->DBGrid4, m_ui->DBGrid5,
        m_ui->DBGrid6 };
    return tab >= 0 && tab < kTabs ? grids[tab] : nullptr;
}

void Tzbddf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tzbddf::FormShow()
{
    ErrorRoute::guard([this] {
        const QDate serverDate = serverDateOf(signInState().ServerDate.toString());
        m_ui->DateTimePicker1->setDate(QDate(serverDate.year(), serverDate.month(), 1));
        m_ui->DateTimePicker2->setDate(serverDate);
        ClientDataSet &orders = *m_dm.cds_zxkddml_tmp;
        orders.reopen(QString::fromLatin1(kWarehouseFirstLoadSql));
        m_ui->Label2->setText(QStringLiteral("共检索到【%1】份订单！").arg(orders.recordCount()));
    });
}

void Tzbddf::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &orders = *m_dm.cds_zxkddml_tmp;
        {
            const WaitNotice notice(m_ui->wait_pbx, waittext::searching);
            if (!reopenInBackground(orders,
                    warehouseSearchSql(m_ui->DateTimePicker1->date(),
                        m_ui->DateTimePicker2->date(), m_ui->ComboBox1->currentText()),
                    this))
                return;
        }
        m_ui->Label2->setText(QStringLiteral("共检索出【%1】份订单！").arg(orders.recordCount()));
    });
}

void Tzbddf::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &orders = *m_dm.cds_zxkddml_tmp;
        if (!orders.isActive() || orders.isEmpty())
            return;
        // The order is read before its window binds to it, so its controls show its fields
        // with their masks.
        ClientDataSet &header = *m_dm.cds_zxkddml;
        header.reopen(orderHeaderSql(
            QStringLiteral("zxkddml"), orders.fieldByName(QStringLiteral("zyh"))->asString()));
        Tzxkddnrf window(
            m_dm, [this] { ToolButton1Click(); }, this);
        window.setListState(orders.fieldByName(QStringLiteral("zt"))->asString());
        Dialogs::execModal(&window);
    });
}

void Tzbddf::ToolButton3Click()
{
    ErrorRoute::guard([this] {
        ExportToExcel(m_dm.cds_zxkddml_tmp, grid(m_ui->PageControl1->currentIndex()),
            listExportOptions(m_ui->wait_pbx, QStringLiteral("备件销售")));
    });
}

void Tzbddf::PageControl1Change()
{
    ErrorRoute::guard([this] {
        ClientDataSet &orders = *m_dm.cds_zxkddml_tmp;
        if (!orders.isActive())
            return;
        const int tab = qBound(0, m_ui->PageControl1->currentIndex(), kTabs - 1);
        ordergrid::showTabFilter(orders, tabEntry(kTabFilters, tab));
    });
}
