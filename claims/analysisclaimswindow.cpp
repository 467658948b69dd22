#include "claims/analysisclaimswindow.h"
#include "ui_analysisclaimswindow.h"

#include "claims/claimdetail.h"
#include "claims/claimgridcolumns.h"
#include "core/connection/datamodule.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"

Tspfxcxf::Tspfxcxf(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::Tspfxcxf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_ui->DBGrid1->setColumns(claimgrid::analysisClaimColumns());
    m_ui->DBGrid1->setDataSet(dm.dataSource(QStringLiteral("DS_spcx")));
    m_ui->DBGrid1->setReadOnly(true);
    m_ui->DBGrid1->setCellHook(claimgrid::claimListCellHook());
    connect(m_ui->DBGrid1, &DataGrid::cellDoubleClicked, this, &Tspfxcxf::DBGrid1DblClick);
}

Tspfxcxf::~Tspfxcxf() = default;

DataGrid *Tspfxcxf::grid() const
{
    return m_ui->DBGrid1;
}

void Tspfxcxf::DBGrid1DblClick()
{
    try {
        openClaimDetail(m_dm, *m_dm.CDS_spcx, false);
    } catch (const ServerError &) {
        // Failures of the detail's own loading leave the list as it is.
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tspfxcxf::done(int result)
{
    m_dm.CDS_spcx->close();
    QDialog::done(result);
}
