#include "supply/materialwindow.h"
#include "ui_materialwindow.h"

#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "supply/partpicture.h"
#include "supply/partscolumns.h"
#include "supply/partsdata.h"

#include <QShowEvent>

Tclcxf::Tclcxf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tclcxf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_ui->Edit1->setUpperCase(true);
    grid()->setColumns(partsgrid::materialColumns());
    grid()->setDataSet(m_dm.dataSource(QStringLiteral("ds_clcx")));
    grid()->setReadOnly(true);
    connect(m_ui->Edit1, &QLineEdit::returnPressed, this, &Tclcxf::ToolButton1Click);
    connect(m_ui->Edit2, &QLineEdit::returnPressed, this, &Tclcxf::ToolButton1Click);
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tclcxf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tclcxf::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &QWidget::close);
}

Tclcxf::~Tclcxf() = default;

DataGrid *Tclcxf::grid() const
{
    return m_ui->DBGrid1;
}

void Tclcxf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_searched) {
        m_searched = true;
        ToolButton1Click();
    }
}

void Tclcxf::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &materials = *m_dm.cds_clcx;
        {
            const WaitNotice notice(m_ui->wait_pbx, waittext::searching);
            if (!reopenInBackground(materials,
                    materialSearchSql(
                        m_ui->Edit1->text(), m_ui->Edit2->text(), signInState().SupplierCode),
                    this))
                return;
        }
        m_ui->Label3->setText(
            QStringLiteral("共检索到【%1】条材料信息！").arg(materials.recordCount()));
    });
}

void Tclcxf::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &materials = *m_dm.cds_clcx;
        if (!materials.isActive() || materials.isEmpty())
            return;
        showPartPicture(m_dm, materials.fieldByName(QStringLiteral("clh"))->asString(), this);
    });
}
