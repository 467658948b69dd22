#include "quality/qualityreportlist.h"
#include "ui_qualityreportlist.h"

#include "claims/claimgridcolumns.h"
#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/shell/shellstate.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "quality/qualityreportrules.h"
#include "quality/qualityreportwindow.h"

#include <QCloseEvent>
#include <QDate>

namespace {

QVector<GridColumn> listColumns()
{
    return readOnlyColumns({
        { "fwzh", "服务站号" },
        { "sqdh", "申请单号" },
        { "rq", "申请日期" },
        { "tbr", "报告人" },
        { "lxdh", "联系电话" },
        { "bt", "主题" },
        { "yhmc", "用户姓名" },
        { "dh", "", false },
        { "xh", "车型" },
        { "dph", "底盘号" },
        { "fdjh", "发动机号" },
        { "scrq", "生产日期" },
        { "xsrq", "销售日期" },
        { "xlrq", "修理日期" },
        { "xslc", "行驶里程" },
        { "memo", "备注" },
        { "byqk", "保养情况" },
        { "yhms", "用户描述" },
        { "gzms", "故障描述" },
        { "clh", "材料号" },
        { "clmc", "材料名称" },
        { "cls", "材料数" },
        { "ssjdm", "损伤件代码" },
        { "gzzzdm", "故障症状代码" },
        { "gzlbdm", "故障类别代码" },
    });
}

} // namespace

Tpzbgf_0::Tpzbgf_0(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tpzbgf_0>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("pzbgf_0"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_ui->DBGrid1->setColumns(listColumns());
    m_ui->DBGrid1->setDataSet(dm.dataSource(QStringLiteral("DS_pzbg")));
    m_ui->DBGrid1->setReadOnly(true);
    connect(m_ui->DBGrid1, &DataGrid::cellDoubleClicked, this, &Tpzbgf_0::ToolButton2Click);
    // The dates are eight-digit texts, shown as year/month/day; each search brings its fields.
    connect(dm.CDS_pzbg, &ClientDataSet::afterOpen, this, [this] {
        datamodule::setEditMasks(m_dm.CDS_pzbg,
            { "rq", "scrq", "xsrq", "xlrq", "clrq", "zjrqzb", "zbclrq", "zjrqbjc", "bjcclrq" },
            datamodule::kDateMask);
    });
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tpzbgf_0::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tpzbgf_0::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tpzbgf_0::ToolButton3Click);
}

Tpzbgf_0::~Tpzbgf_0() = default;

DataGrid *Tpzbgf_0::grid() const
{
    return m_ui->DBGrid1;
}

void Tpzbgf_0::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tpzbgf_0::FormShow()
{
    QualityReportListOpen = QStringLiteral("1");
    // The computer's own calendar, not the server date.
    const QDate today = QDate::currentDate();
    m_ui->DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    m_ui->DateTimePicker2->setDate(today);
}

void Tpzbgf_0::closeEvent(QCloseEvent *event)
{
    QualityReportListOpen = QStringLiteral("0");
    m_dm.CDS_pzbg->close();
    event->accept();
}

void Tpzbgf_0::ToolButton1Click()
{
    ErrorRoute::guard([this] { search(); });
}

void Tpzbgf_0::search()
{
    m_ui->Label2->clear();
    repaint();
    ClientDataSet &reports = *m_dm.CDS_pzbg;
    m_ui->wait_pbx->showText(waittext::searching);
    const bool found = reopenInBackground(reports,
        qualityreport::searchSql(m_ui->DateTimePicker1->date().toString(QStringLiteral("yyyyMMdd")),
            m_ui->DateTimePicker2->date().toString(QStringLiteral("yyyyMMdd")),
            signInState().SupplierCode),
        this);
    m_ui->wait_pbx->clear();
    if (!found)
        return;
    m_ui->Label2->setText(QStringLiteral("共检索到【%1】份报告！").arg(reports.recordCount()));
}

void Tpzbgf_0::ToolButton2Click()
{
    try {
        ClientDataSet &reports = *m_dm.CDS_pzbg;
        if (!reports.isActive() || reports.isEmpty())
            return;
        Tpzbgf window(m_dm, this);
        Dialogs::execModal(&window);
    } catch (...) {
        // Whatever fails while the report opens is swallowed: the list stays as it is.
    }
}

void Tpzbgf_0::ToolButton3Click()
{
    close();
}
