#include "supply/planlistwindow.h"
#include "ui_planlistwindow.h"

#include "core/connection/datamodule.h"
#include "core/services/excelexport.h"
#include "core/shell/signinstate.h"
#include "documents/statetabs.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/text/trim.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "supply/ordercodes.h"
#include "supply/ordercolumns.h"
#include "supply/planwindow.h"

#include <QShowEvent>

namespace {

const char *const kTabFilters[] = { "", "zt='2'", "zt='3'" };
constexpr int kTabs = 3;

// 所有订单 shows both states (未确认 red, 已确认 blue), 已确认 its own in red, and 未确认
// leaves the column empty.
CellHook planStateHook(int tab)
{
    return [tab](const CellContext &cell, CellLook &look) {
        if (!cell.field || cell.field->name() != QLatin1String("zt") || tab == 1)
            return;
        const QString code = text::Trim(cell.string(QStringLiteral("zt")));
        if (tab == 0 && code == u'2')
            ordergrid::paintState(look, planStateText(code), kStateRed);
        else if (code == u'3')
            ordergrid::paintState(look, planStateText(code), tab == 0 ? kStateBlue : kStateRed);
    };
}

} // namespace

Tdhjhf::Tdhjhf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tdhjhf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    ordergrid::setUpTabGrids({ grid(0), grid(1), grid(2) },
        m_dm.dataSource(QStringLiteral("ds_dhjhml")), ordergrid::planListColumns, planStateHook);
    for (int tab = 0; tab < kTabs; ++tab)
        connect(grid(tab), &DataGrid::cellDoubleClicked, this, &Tdhjhf::ToolButton2Click);
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tdhjhf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tdhjhf::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tdhjhf::ToolButton3Click);
    connect(m_ui->ToolButton4, &QToolButton::clicked, this, &QWidget::close);
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tdhjhf::PageControl1Change);
}

Tdhjhf::~Tdhjhf() = default;

DataGrid *Tdhjhf::grid(int tab) const
{
    DataGrid *grids[] = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3 };
    return tab >= 0 && tab < kTabs ? grids[tab] : nullptr;
}

void Tdhjhf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tdhjhf::FormShow()
{
    ErrorRoute::guard([this] {
        const QDate serverDate = serverDateOf(signInState().ServerDate.toString());
        m_ui->DateTimePicker1->setDate(QDate(serverDate.year(), serverDate.month(), 1));
        m_ui->DateTimePicker2->setDate(serverDate);
        ClientDataSet &plans = *m_dm.cds_dhjhml;
        plans.reopen(QString::fromLatin1(kPlanFirstLoadSql));
    });
}

void Tdhjhf::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &plans = *m_dm.cds_dhjhml;
        {
            const WaitNotice notice(nullptr, QString());
            if (!reopenInBackground(plans,
                    planSearchSql(m_ui->DateTimePicker1->date(), m_ui->DateTimePicker2->date()),
                    this))
                return;
        }
        m_ui->wait_pbx->clear();
        m_ui->Label2->setText(
            QStringLiteral("共检索到【%1】条订货计划单！").arg(plans.recordCount()));
    });
}

void Tdhjhf::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &plans = *m_dm.cds_dhjhml;
        if (!plans.isActive() || plans.isEmpty())
            return;
        Tdhjhxbf window(m_dm, this);
        window.setAcceptable(plans.fieldByName(QStringLiteral("zt"))->trimmedText() == u'2');
        Dialogs::execModal(&window);
    });
}

void Tdhjhf::ToolButton3Click()
{
    ErrorRoute::guard([this] {
        ExportToExcel(m_dm.cds_dhjhml, grid(m_ui->PageControl1->currentIndex()),
            listExportOptions(m_ui->wait_pbx));
    });
}

void Tdhjhf::PageControl1Change()
{
    ErrorRoute::guard([this] {
        const int tab = qBound(0, m_ui->PageControl1->currentIndex(), kTabs - 1);
        ordergrid::showTabFilter(*m_dm.cds_dhjhml, tabEntry(kTabFilters, tab));
    });
}
