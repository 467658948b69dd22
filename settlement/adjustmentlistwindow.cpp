#include "settlement/adjustmentlistwindow.h"
#include "ui_adjustmentlistwindow.h"

#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/text/decimal.h"
#include "platform/widgets/backgroundopen.h"
#include "settlement/adjustmentcard.h"
#include "settlement/settlementcolumns.h"
#include "settlement/settlementsql.h"

#include <QCloseEvent>
#include <QDate>

namespace {

QString yyyymmdd(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

Tfytz_ptc_f::Tfytz_ptc_f(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tfytz_ptc_f>())
    , m_dm(dm)
    , m_cds(new ClientDataSet(QStringLiteral("cds_fytz"), this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_cds->setProviderName(QStringLiteral("DSP_sptj"));
    m_cds->setConnection(&dm.SocketConnection1);
    connect(m_cds, &ClientDataSet::afterOpen, this, [this] {
        datamodule::setEditMasks(m_cds, { "srrq", "shrq", "jsrq" }, datamodule::kDateMask);
    });

    m_ui->MaskEdit1->setEditMask(QStringLiteral(">99-99-9999;1; "));
    m_ui->MaskEdit2->setEditMask(QStringLiteral(">99-99-9999;1; "));
    m_ui->MaskEdit3->setEditMask(QString::fromLatin1(datamodule::kDateMask));
    m_ui->MaskEdit4->setEditMask(QString::fromLatin1(datamodule::kDateMask));
    connect(m_ui->MaskEdit1, &QLineEdit::textChanged, m_ui->MaskEdit2,
        [this] { m_ui->MaskEdit2->setText(m_ui->MaskEdit1->text()); });
    connect(m_ui->MaskEdit3, &QLineEdit::textChanged, m_ui->MaskEdit4,
        [this] { m_ui->MaskEdit4->setText(m_ui->MaskEdit3->text()); });

    for (int tab = 1; tab <= 4; ++tab) {
        DataGrid *tabGrid = grid(tab);
        tabGrid->setColumns(settlementgrid::adjustmentListColumns(tab == 1));
        tabGrid->setDataSet(m_cds);
        tabGrid->setReadOnly(true);
        tabGrid->setCellHook(settlementgrid::adjustmentListCellHook());
        connect(tabGrid, &DataGrid::cellDoubleClicked, this, &Tfytz_ptc_f::ToolButton2Click);
        connect(tabGrid, &DataGrid::titleClicked, this, [this](int, const QString &fieldName) {
            ErrorRoute::guard([&] {
                if (m_cds->isActive() && !m_cds->isEmpty())
                    m_cds->setIndexFieldNames(fieldName);
            });
        });
    }
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tfytz_ptc_f::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tfytz_ptc_f::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tfytz_ptc_f::ToolButton3Click);
    connect(
        m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tfytz_ptc_f::PageControl1Change);
}

Tfytz_ptc_f::~Tfytz_ptc_f() = default;

DataGrid *Tfytz_ptc_f::grid(int tab) const
{
    DataGrid *grids[] = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3, m_ui->DBGrid4 };
    return tab >= 1 && tab <= 4 ? grids[tab - 1] : nullptr;
}

QString Tfytz_ptc_f::BuildWhere() const
{
    return settlementsql::adjustmentWhere(conditions());
}

settlementsql::AdjustmentConditions Tfytz_ptc_f::conditions() const
{
    settlementsql::AdjustmentConditions conditions;
    conditions.fromDate = yyyymmdd(m_ui->DateTimePicker1->date());
    conditions.toDate = yyyymmdd(m_ui->DateTimePicker2->date());
    conditions.supplierCode = signInState().SupplierCode;
    conditions.firstNumber = m_ui->MaskEdit1->editText();
    conditions.lastNumber = m_ui->MaskEdit2->editText();
    conditions.firstSettled = m_ui->MaskEdit3->storedText();
    conditions.lastSettled = m_ui->MaskEdit4->storedText();
    conditions.stateTab = m_ui->PageControl1->currentIndex();
    return conditions;
}

void Tfytz_ptc_f::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfytz_ptc_f::FormShow()
{
    // This list starts on the computer's own date, not the server's.
    m_ui->DateTimePicker1->setDate(QDate::currentDate());
    m_ui->DateTimePicker2->setDate(QDate::currentDate());
    {
        const QSignalBlocker blocker(m_ui->PageControl1);
        m_ui->PageControl1->setCurrentIndex(0);
    }
    PageControl1Change();
}

void Tfytz_ptc_f::closeEvent(QCloseEvent *event)
{
    m_cds->close();
    event->accept();
}

void Tfytz_ptc_f::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        WaitNotice wait(m_ui->wait_pbx, waittext::searching);
        load();
    });
}

void Tfytz_ptc_f::PageControl1Change()
{
    ErrorRoute::guard([this] { load(); });
}

void Tfytz_ptc_f::load()
{
    if (reopenInBackground(*m_cds, settlementsql::adjustmentListSelect(conditions()), this))
        ShowTotals();
}

void Tfytz_ptc_f::ShowTotals()
{
    ClientDataSet &command = *m_dm.CDS_tmp;
    command.reopen(settlementsql::adjustmentTotalsSelect(conditions()));
    const qint64 count
        = command.isEmpty() ? 0 : command.fieldByName(QStringLiteral("cut"))->asInteger();
    const Decimal sum
        = command.isEmpty() ? Decimal() : command.fieldByName(QStringLiteral("hj"))->asDecimal();
    command.close();
    m_ui->wait_pbx->clear();
    m_ui->Label1->setVisible(true);
    m_ui->Label1->setText(QStringLiteral("共【%1】份,调整金额共【%2】元")
                              .arg(count)
                              .arg(sum.rescaledHalfEven(0).toString()));
}

void Tfytz_ptc_f::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        if (!m_cds->isActive() || m_cds->isEmpty())
            return;
        Tfytz_ptc_xg_f card(*m_cds, QStringLiteral("open"), this);
        Dialogs::execModal(&card);
    });
}

void Tfytz_ptc_f::ToolButton3Click()
{
    close();
}
