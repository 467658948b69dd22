#include "supply/purchaserwindow.h"
#include "ui_purchaserwindow.h"

#include "core/connection/datamodule.h"
#include "core/services/exportservice.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "supply/partscolumns.h"
#include "supply/partsdata.h"
#include "supply/purchasercard.h"

#include <QCloseEvent>
#include <QLabel>

Tcgywhf::Tcgywhf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tcgywhf>())
    , m_dm(dm)
    , m_countPanel(new QLabel(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_countPanel->setObjectName(QStringLiteral("StatusPanel1"));
    m_ui->StatusBar1->addWidget(m_countPanel);
    m_ui->edt1->setUpperCase(true);
    m_ui->cbb3->setCurrentIndex(1); // 正常
    grid()->setColumns(partsgrid::purchaserColumns());
    grid()->setDataSet(m_dm.dataSource(QStringLiteral("ds_cgywh")));
    grid()->setReadOnly(true);
    connect(grid(), &DataGrid::cellDoubleClicked, this, &Tcgywhf::ToolButton2Click);
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tcgywhf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tcgywhf::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tcgywhf::ToolButton3Click);
    connect(m_ui->ToolButton4, &QToolButton::clicked, this, &QWidget::close);
}

Tcgywhf::~Tcgywhf() = default;

DataGrid *Tcgywhf::grid() const
{
    return m_ui->DBGrid1;
}

void Tcgywhf::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &rows = *m_dm.cds_cgywh;
        {
            const WaitNotice cursor(nullptr, QString());
            if (!reopenInBackground(rows,
                    purchaserSearchSql(m_ui->edt1->text(), m_ui->edt2->text(),
                        m_ui->cbb3->currentText(), signInState().SupplierCode),
                    this))
                return;
        }
        m_countPanel->setText(QStringLiteral("共【%1】条记录！").arg(rows.recordCount()));
    });
}

void Tcgywhf::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        const ClientDataSet &rows = *m_dm.cds_cgywh;
        if (!rows.isActive() || rows.isEmpty())
            return;
        Tcgywhxbf card(m_dm.dataSource(QStringLiteral("ds_cgywh")), this);
        Dialogs::execModal(&card);
    });
}

void Tcgywhf::ToolButton3Click()
{
    ErrorRoute::guard(
        [this] { ExportDataSetToFile(QStringLiteral("采购员维护"), m_dm.cds_cgywh, grid()); });
}

void Tcgywhf::closeEvent(QCloseEvent *event)
{
    m_dm.cds_cgywh->close();
    QWidget::closeEvent(event);
}
