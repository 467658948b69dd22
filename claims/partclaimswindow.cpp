#include "claims/partclaimswindow.h"
#include "ui_partclaimswindow.h"

#include "claims/claimgridcolumns.h"
#include "claims/claimquerysql.h"
#include "claims/claimquerystate.h"
#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/backgroundopen.h"

void showPartClaims(Tdm &dm, const QString &partNumber, QWidget *owner)
{
    ClientDataSet &claims = *dm.cds_spcx2;
    if (!reopenInBackground(claims,
            claimsql::drillDownSelect(ClaimQueryCondition, signInState().SupplierCode, partNumber),
            owner))
        return;
    Tspcx2f window(dm, owner);
    window.setWindowTitle(QStringLiteral("共检索到【%1】条索赔信息！").arg(claims.recordCount()));
    Dialogs::execModal(&window);
}

Tspcx2f::Tspcx2f(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::Tspcx2f>())
{
    m_ui->setupUi(this);
    m_ui->DBGrid1->setColumns(claimgrid::partClaimColumns());
    m_ui->DBGrid1->setDataSet(dm.dataSource(QStringLiteral("ds_spcx2")));
    m_ui->DBGrid1->setReadOnly(true);
    m_ui->DBGrid1->setCellHook(claimgrid::claimListCellHook());
}

Tspcx2f::~Tspcx2f() = default;

DataGrid *Tspcx2f::grid() const
{
    return m_ui->DBGrid1;
}
