#include "supply/accountstatementwindow.h"
#include "ui_accountstatementwindow.h"

#include "core/connection/datamodule.h"
#include "core/services/excelexport.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "supply/accountstatement.h"
#include "supply/ordercodes.h"

#include <QShowEvent>

Twlzcxf::Twlzcxf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Twlzcxf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_ui->DBGrid1->setColumns(accountstatement::columns());
    m_ui->DBGrid1->setDataSet(m_dm.dataSource(QStringLiteral("ds_wlz2")));
    m_ui->DBGrid1->setReadOnly(true);
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Twlzcxf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Twlzcxf::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Twlzcxf::ToolButton3Click);
    connect(m_ui->ToolButton4, &QToolButton::clicked, this, &QWidget::close);
}

Twlzcxf::~Twlzcxf() = default;

DataGrid *Twlzcxf::grid() const
{
    return m_ui->DBGrid1;
}

void Twlzcxf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Twlzcxf::FormShow()
{
    const QDate serverDate = serverDateOf(signInState().ServerDate.toString());
    m_ui->DateTimePicker1->setDate(QDate(serverDate.year(), serverDate.month(), 1));
    m_ui->DateTimePicker2->setDate(serverDate);
}

void Twlzcxf::hideCount()
{
    m_ui->Label3->hide();
    repaint();
}

void Twlzcxf::ToolButton1Click()
{
    hideCount();
    ClientDataSet &statement = *m_dm.cds_wlz2;
    try {
        const WaitNotice notice(m_ui->wait_pbx, waittext::searching);
        if (!reopenInBackground(statement,
                accountstatement::statementCall(signInState().SupplierCode,
                    m_ui->DateTimePicker1->date(), m_ui->DateTimePicker2->date()),
                this))
            return;
        m_ui->Label3->setText(accountstatement::countText(statement.recordCount()));
    } catch (const std::exception &) {
        Dialogs::warning(QStringLiteral("提示"), QStringLiteral("   检索数据出错，请重试！   "));
    }
    m_ui->Label3->show();
}

// The count stays hidden until the next search.
void Twlzcxf::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        hideCount();
        double balance = 0;
        {
            const WaitNotice notice(m_ui->wait_pbx, QStringLiteral("正在统计数据，请稍候…… "));
            ClientDataSet &tmp = *m_dm.CDS_tmp;
            tmp.reopen(accountstatement::balanceCall(signInState().SupplierCode));
            if (!tmp.isEmpty())
                balance = tmp.fieldByName(QStringLiteral("ye"))->asFloat();
        }
        Dialogs::information(QStringLiteral("提示"), accountstatement::balanceText(balance));
    });
}

void Twlzcxf::ToolButton3Click()
{
    ErrorRoute::guard([this] {
        ExportToExcel(m_dm.cds_wlz2, m_ui->DBGrid1,
            listExportOptions(m_ui->wait_pbx, QStringLiteral("往来账")));
    });
}
