#include "quality/claimapplicationlist.h"
#include "ui_claimapplicationlist.h"

#include "claims/claimgridcolumns.h"
#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/shell/shellstate.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/sortclientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"
#include "quality/claimapplicationrules.h"
#include "quality/claimapplicationwindow.h"

#include <QCloseEvent>
#include <QDate>

namespace {

QVector<GridColumn> listColumns()
{
    return readOnlyColumns({
        { "fwzh", "服务站号" },
        { "sqdh", "申请单号" },
        { "zt", "状态" },
        { "rq", "申请日期" },
        { "xh", "车型" },
        { "gzms", "故障描述" },
        { "dph", "底盘号" },
        { "fdjh", "发动机号" },
        { "lzrq", "购车日期" },
        { "xslc", "行驶里程" },
        { "clyt", "车辆用途" },
        { "yhmc", "用户姓名" },
        { "dz", "地址" },
        { "lxr", "联系人" },
        { "yhdh", "联系电话", false },
        { "gzrq", "故障日期" },
        { "fxjg", "分析结果" },
        { "fxrq", "鉴定日期" },
        { "fxr", "鉴定人" },
    });
}

// The blanked state and vehicle-use cells show their texts in 宋体 9 pt.
void paintCodes(const CellContext &cell, CellLook &look)
{
    if (!cell.field)
        return;
    const QString &name = cell.field->name();
    claimapplication::CodeLook code;
    if (name.compare(QLatin1String("zt"), Qt::CaseInsensitive) == 0)
        code = { claimapplication::listStateText(cell.string(name)), QColor(255, 0, 0) };
    else if (name.compare(QLatin1String("clyt"), Qt::CaseInsensitive) == 0)
        code = claimapplication::listVehicleUse(cell.string(name));
    else
        return;
    look.text = code.text;
    look.color = code.color;
    look.font = QFont(QStringLiteral("宋体"), 9);
    look.textOffset = QPoint(10, 3);
}

QString countText(int rows)
{
    return QStringLiteral("共检索到【%1】份索赔申请报告！").arg(rows);
}

} // namespace

Tzlxxf_0::Tzlxxf_0(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tzlxxf_0>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("zlxxf_0"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_ui->Edit4->setUpperCase(true);

    ClientDataSet *reports = dm.dataSource(QStringLiteral("DS_zlxx"));
    for (int tab = 1; tab <= 3; ++tab) {
        DataGrid *tabGrid = grid(tab);
        tabGrid->setColumns(listColumns());
        tabGrid->setDataSet(reports);
        tabGrid->setReadOnly(true);
        tabGrid->setCellHook(paintCodes);
        connect(tabGrid, &DataGrid::titleClicked, this, [this](int, const QString &fieldName) {
            ErrorRoute::guard([&] {
                ClientDataSet &rows = *m_dm.CDS_zlxx;
                if (rows.isActive())
                    SortClientDataSet(rows, QStringLiteral("CDS_zlxxIndex1"), fieldName);
            });
        });
        connect(tabGrid, &DataGrid::cellDoubleClicked, this, &Tzlxxf_0::ToolButton2Click);
    }
    // The dates are eight-digit texts, shown as year/month/day; each search brings its fields.
    connect(dm.CDS_zlxx, &ClientDataSet::afterOpen, this, [this] {
        datamodule::setEditMasks(m_dm.CDS_zlxx,
            { "rq", "lzrq", "gzrq", "fxrq", "clrq", "zgrq", "zjrqbjc", "zjrqzb", "bjcclrq" },
            datamodule::kDateMask);
    });
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tzlxxf_0::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tzlxxf_0::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tzlxxf_0::ToolButton3Click);
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tzlxxf_0::PageControl1Change);
}

Tzlxxf_0::~Tzlxxf_0() = default;

DataGrid *Tzlxxf_0::grid(int tab) const
{
    DataGrid *grids[] = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3 };
    return tab >= 1 && tab <= 3 ? grids[tab - 1] : nullptr;
}

void Tzlxxf_0::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tzlxxf_0::FormShow()
{
    ClaimAppListOpen = QStringLiteral("1");
    // The computer's own calendar, not the server date.
    const QDate today = QDate::currentDate();
    m_ui->DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    m_ui->DateTimePicker2->setDate(today);
    m_ui->Edit1->setFocus();
}

void Tzlxxf_0::closeEvent(QCloseEvent *event)
{
    ClaimAppListOpen = QStringLiteral("0");
    m_dm.CDS_zlxx->close();
    event->accept();
}

void Tzlxxf_0::ToolButton1Click()
{
    ErrorRoute::guard([this] { search(); });
}

void Tzlxxf_0::search()
{
    m_ui->Label7->clear();
    repaint();
    claimapplication::Search conditions;
    conditions.fromDate = m_ui->DateTimePicker1->date().toString(QStringLiteral("yyyyMMdd"));
    conditions.toDate = m_ui->DateTimePicker2->date().toString(QStringLiteral("yyyyMMdd"));
    conditions.supplier = signInState().SupplierCode;
    conditions.station = m_ui->Edit1->text();
    conditions.number = m_ui->Edit2->text();
    conditions.engine = m_ui->Edit3->text();
    conditions.customer = m_ui->Edit4->text();
    ClientDataSet &reports = *m_dm.CDS_zlxx;
    {
        const WaitNotice notice(m_ui->wait_pbx, waittext::searching);
        if (!reopenInBackground(reports, claimapplication::searchSql(conditions), this))
            return;
    }
    m_ui->Label7->setText(countText(reports.recordCount()));
}

void Tzlxxf_0::PageControl1Change()
{
    ErrorRoute::guard([this] {
        ClientDataSet &reports = *m_dm.CDS_zlxx;
        reports.setFilter(claimapplication::tabFilter(m_ui->PageControl1->currentIndex()));
        reports.setFiltered(true);
    });
}

void Tzlxxf_0::ToolButton2Click()
{
    ErrorRoute::guard([this] { openReport(); });
}

void Tzlxxf_0::openReport()
{
    try {
        ClientDataSet &reports = *m_dm.CDS_zlxx;
        if (!reports.isActive() || reports.isEmpty())
            return;
        ClientDataSet &station = *m_dm.CDS_fwz;
        station.close();
        station.setParam(
            QStringLiteral("fwzh"), reports.fieldByName(QStringLiteral("fwzh"))->asString());
        station.open();
        Tzlxxf window(m_dm, this);
        Dialogs::execModal(&window);
    } catch (const ServerError &) {
        // A report that cannot be opened leaves the list as it is, without a word; a lost
        // connection still goes on to the error route, which offers the reconnect.
    } catch (const DataSetError &) { }
}

void Tzlxxf_0::ToolButton3Click()
{
    close();
}
