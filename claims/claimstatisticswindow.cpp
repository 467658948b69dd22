#include "claims/claimstatisticswindow.h"
#include "ui_claimstatisticswindow.h"

#include "claims/claimgridcolumns.h"
#include "claims/claimquerysql.h"
#include "claims/claimquerystate.h"
#include "claims/partclaimswindow.h"
#include "core/connection/datamodule.h"
#include "core/services/excelexport.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/backgroundopen.h"

#include <QMenu>
#include <QShowEvent>

Tspcxtjf *showPartStatistics(Tdm &dm, QWidget *owner)
{
    ClientDataSet &statistics = *dm.CDS_sptj;
    if (!reopenInBackground(statistics,
            claimsql::statisticsSelect(
                ClaimQueryCondition, ClaimQueryExtraTables, signInState().SupplierCode),
            owner))
        return nullptr;
    if (Field *name = statistics.findField(QStringLiteral("材料名称")))
        name->setDisplayWidth(25);
    auto *window = new Tspcxtjf(dm, owner);
    window->show();
    return window;
}

Tspcxtjf::Tspcxtjf(Tdm &dm, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::Tspcxtjf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->DBGrid1->setColumns(claimgrid::statisticsColumns());
    m_ui->DBGrid1->setDataSet(dm.dataSource(QStringLiteral("DS_sptj")));
    m_ui->DBGrid1->setReadOnly(true);
    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("导出为Excel文档... ..."), this, &Tspcxtjf::N1Click);
    m_ui->DBGrid1->setPopupMenu(m_menu);
    connect(m_ui->DBGrid1, &DataGrid::cellDoubleClicked, this, &Tspcxtjf::DBGrid1DblClick);
}

Tspcxtjf::~Tspcxtjf() = default;

DataGrid *Tspcxtjf::grid() const
{
    return m_ui->DBGrid1;
}

void Tspcxtjf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tspcxtjf::FormShow()
{
    const ClientDataSet &statistics = *m_dm.CDS_sptj;
    setWindowTitle(QStringLiteral("共【%1】条零件记录！")
                       .arg(statistics.isActive() ? statistics.recordCount() : 0));
}

void Tspcxtjf::DBGrid1DblClick()
{
    try {
        ClientDataSet &statistics = *m_dm.CDS_sptj;
        if (!statistics.isActive() || statistics.isEmpty())
            return;
        showPartClaims(m_dm, statistics.fieldByName(QStringLiteral("材料号"))->asString(), this);
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tspcxtjf::N1Click()
{
    try {
        // The window's own save dialog first; the values go as they are, since each lands in
        // a cell of its own.
        ExcelExportOptions options = listExportOptions();
        options.removeLineBreaksAndQuotes = false;
        options.disableControls = false;
        ExportToExcel(m_dm.CDS_sptj, m_ui->DBGrid1, options);
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}
