/*
 * Runs the claim analysis window. The first show closes CDS_analy, clears m_result and queues the
 * conditions dialog, whose runner is runAnalysis: it reads the scope, reopens CDS_analy with the
 * dimension query in the background, post-processes the rows, lays out the grid and keeps the
 * request as m_result. The toolbar then charts, drills into the claims of the current row,
 * exports, shows the mileage bands or closes; chart and drill-down do nothing until m_result is
 * set. ClaimAnalysisOpen is "1" from the first show until close.
 */
#include "claims/analysiswindow.h"
#include "ui_analysiswindow.h"

#include "claims/analysischart.h"
#include "claims/analysisclaimswindow.h"
#include "claims/analysisrows.h"
#include "claims/analysisstate.h"
#include "claims/claimconditions.h"
#include "claims/claimlookups.h"
#include "claims/mileagebandswindow.h"
#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/services/exportservice.h"
#include "core/shell/rights.h"
#include "core/shell/shellstate.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/queries.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>

namespace {

const QString kCount = QStringLiteral("频次");
const QString kAmount = QStringLiteral("金额");

// The trimmed first value of a read, nullopt when the read failed.
std::optional<QString> readValue(ClientDataSet &commandDataSet, const QString &sql)
{
    try {
        // A read without rows gives an empty text rather than nullopt, and mileageBands counts
        // that as nothing read.
        const QStringList values = queries::firstColumn(commandDataSet, sql, true);
        return values.isEmpty() ? QString() : values.first();
    } catch (const ServerError &) {
        return std::nullopt;
    }
}

QStringList counts(const ClientDataSet &rows)
{
    QStringList texts;
    const Field *count = rows.findField(kCount);
    // Display texts of 频次, one per record; without that field the list is empty, and so is the
    // summary line.
    for (int row = 0; count && row < rows.recordCount(); ++row)
        texts.append(rows.displayTextAt(row, count->index()));
    return texts;
}

} // namespace

// An empty hint clears the tooltip for the other dimensions.
QString analysisGridHint(ClaimDimension dimension)
{
    switch (dimension) {
    case ClaimDimension::Series:
        return QStringLiteral("双击鼠标看该车系对应的车型统计信息");
    case ClaimDimension::MonthsOfUse:
        return QStringLiteral("由于月份为零，表示购车日期不全或者购车日期在修理日期之后，所以未"
                              "记入统计数据中！");
    default:
        return {};
    }
}

Tcountanalyzef::Tcountanalyzef(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tcountanalyzef>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    // Closing the window also deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_ui->DBGrid1->setDataSet(dm.dataSource(QStringLiteral("DS_analy")));
    m_ui->DBGrid1->setReadOnly(true);
    m_ui->DBGrid1->setMouseTracking(true);
    // Mouse moves over the grid reach eventFilter, which sets the dimension's hint.
    m_ui->DBGrid1->viewport()->installEventFilter(this);
    // A double-click drills down like ToolButton3.
    connect(m_ui->DBGrid1, &DataGrid::cellDoubleClicked, this, &Tcountanalyzef::ToolButton3Click);

    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tcountanalyzef::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tcountanalyzef::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tcountanalyzef::ToolButton3Click);
    connect(m_ui->ToolButton4, &QToolButton::clicked, this, &Tcountanalyzef::ToolButton4Click);
    connect(m_ui->ToolButton5, &QToolButton::clicked, this, &Tcountanalyzef::ToolButton5Click);
    connect(m_ui->ToolButton6, &QToolButton::clicked, this, &Tcountanalyzef::ToolButton6Click);
}

Tcountanalyzef::~Tcountanalyzef() = default;

DataGrid *Tcountanalyzef::grid() const
{
    return m_ui->DBGrid1;
}

void Tcountanalyzef::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Maximising shows the window again; that is no new opening.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tcountanalyzef::FormShow()
{
    ClaimAnalysisOpen = QStringLiteral("1");
    // With the dataset closed and m_result empty, chart, drill-down and export do nothing until an
    // analysis has run.
    m_dm.CDS_analy->close();
    m_result.reset();
    m_ui->Label1->clear();
    // The dialog comes once the window has taken its place and painted.
    QTimer::singleShot(0, this, &Tcountanalyzef::ToolButton1Click);
}

void Tcountanalyzef::closeEvent(QCloseEvent *event)
{
    ClaimAnalysisOpen = QStringLiteral("0");
    // CDS_analy belongs to the data module, so it is closed here rather than left open after the
    // window goes.
    m_dm.CDS_analy->close();
    event->accept();
}

bool Tcountanalyzef::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->DBGrid1->viewport() && event->type() == QEvent::MouseMove && m_result)
        m_ui->DBGrid1->setToolTip(analysisGridHint(m_result->dimension));
    // The event is not consumed, so the grid still handles the move.
    return QWidget::eventFilter(watched, event);
}

void Tcountanalyzef::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        // Each 确定 runs runAnalysis while the dialog stays modal over this window.
        Tfilterf dialog(
            this, [this](const AnalysisRequest &request) { return runAnalysis(request); });
        Dialogs::execModal(&dialog);
    });
}

analysissql::AnalysisScope Tcountanalyzef::readScope(ClaimDimension dimension)
{
    analysissql::AnalysisScope scope;
    scope.supplierCode = signInState().SupplierCode;
    scope.lowestState = claimlookups::parameterValue(*m_dm.CDS_tmp, QStringLiteral("31"));
    if (scope.lowestState.isEmpty())
        scope.lowestState = QStringLiteral("2");
    if (dimension == ClaimDimension::Mileage) {
        // The common bands are read only when the supplier has none.
        const auto own = readValue(*m_dm.CDS_tmp, analysissql::topBandSql(scope.supplierCode));
        std::optional<QString> common;
        // Example: a failed read or a text like "abc" triggers the "000000" read; "120000" skips
        // it.
        if (!own || !wholeNumber(*own))
            common
                = readValue(*m_dm.CDS_tmp, analysissql::topBandSql(analysissql::kDefaultBandOwner));
        scope.bands = analysissql::mileageBands(scope.supplierCode, own, common);
    }
    return scope;
}

bool Tcountanalyzef::runAnalysis(const AnalysisRequest &request)
{
    AnalysisResult result;
    result.dimension = request.dimension;
    result.conditions = request.conditions;
    result.scope = readScope(request.dimension);
    result.names = analysissql::dimensionNames(request.dimension);

    // The label, titles and m_result are cleared before the query so a failed run shows no earlier
    // analysis; repaint makes the empty label visible before the wait starts.
    m_ui->Label1->clear();
    repaint();
    AnalysisTitle.clear();
    AnalysisDimension.clear();
    m_result.reset();
    ClientDataSet &rows = *m_dm.CDS_analy;
    {
        WaitNotice notice(m_ui->wait_pbx, waittext::searching);
        try {
            // A false answer or a ServerError returns false, which leaves the dialog open with
            // m_result still empty.
            if (!reopenInBackground(rows,
                    analysissql::dimensionSelect(
                        result.dimension, result.conditions, result.scope),
                    this))
                return false;
        } catch (const ServerError &error) {
            datamodule::showPlainMessage(error.message());
            return false;
        }
        AnalysisTitle = result.names.title;
        AnalysisDimension = result.names.column;
        // Post-processing comes before showRows, so the summary counts the rows after 使用月数 rows
        // are dropped and 生产月份 months inserted.
        analysisrows::applyToDataSet(result.dimension, rows);
        showRows(result);
    }
    // Set only after the rows are shown, so the buttons act on a complete result.
    m_result = std::move(result);
    return true;
}

void Tcountanalyzef::showRows(const AnalysisResult &result)
{
    const ClientDataSet &rows = *m_dm.CDS_analy;
    QVector<GridColumn> columns;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        GridColumn column;
        column.field = rows.field(i)->name();
        // The second and third column titles are centred; 金额 stays in the dataset but is hidden.
        if (i == 1 || i == 2)
            column.titleAlignment = Qt::AlignCenter;
        column.visible = column.field != kAmount;
        columns.append(column);
    }
    m_ui->DBGrid1->setColumns(columns);
    m_ui->Label1->setText(analysisrows::summaryLine(result.dimension, counts(rows)));
}

void Tcountanalyzef::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &rows = *m_dm.CDS_analy;
        if (!rows.isActive() || !m_result)
            return;
        if (rows.recordCount() < 2) {
            Dialogs::warning(
                QStringLiteral("提示"), QStringLiteral("当前记录少于2,不能做图表分析！"));
            return;
        }
        Tchatf chart(this);
        chart.setTitle(m_result->names.title);
        // The chart plots 频次 against the dimension column named by dimensionNames.
        chart.bindSeries(&rows, m_result->names.column, kCount);
        Dialogs::execModal(&chart);
    });
}

void Tcountanalyzef::ToolButton3Click()
{
    ErrorRoute::guard([this] { openClaims(); });
}

void Tcountanalyzef::openClaims()
{
    ClientDataSet &rows = *m_dm.CDS_analy;
    if (!rows.isActive() || rows.isEmpty() || !m_result)
        return;
    analysissql::AnalysisRowKey key;
    // The current record's first field and, when present, its 故障名称 identify the row.
    key.first = rows.field(0)->asString();
    if (const Field *fault = rows.findField(QStringLiteral("故障名称")))
        key.faultName = fault->asString();
    ClientDataSet &claims = *m_dm.CDS_spcx;
    {
        WaitNotice notice(m_ui->wait_pbx, waittext::opening);
        // Supplier and bands come from the analysis, but the lowest state is read again, so a
        // changed parameter 31 applies to the drill-down; for 行驶里程 readScope also reads the bands
        // again, which go unused here.
        analysissql::AnalysisScope scope = m_result->scope;
        scope.lowestState = readScope(m_result->dimension).lowestState;
        const auto sql
            = analysissql::drillDownSelect(m_result->dimension, m_result->conditions, scope, key);
        // nullopt means the row's 月份数 or 行驶里程 is no whole number, and nothing opens.
        if (!sql)
            return;
        if (!reopenInBackground(claims, *sql, this))
            return;
    }
    // The QPointer becomes null if the list window is destroyed while modal, so deleteLater runs
    // only on a live window.
    QPointer<Tspfxcxf> list = new Tspfxcxf(m_dm, this);
    list->setWindowTitle(QStringLiteral("共检索到【%1】条索赔信息！").arg(claims.recordCount()));
    Dialogs::execModal(list);
    if (list)
        list->deleteLater();
}

void Tcountanalyzef::ToolButton4Click()
{
    ErrorRoute::guard([this] {
        if (!checkOperatorRight(8))
            return;
        ClientDataSet &rows = *m_dm.CDS_analy;
        if (!rows.isActive() || rows.isEmpty())
            return;
        ExportDataSetToFile(QStringLiteral("索赔分析"), &rows, m_ui->DBGrid1);
    });
}

void Tcountanalyzef::ToolButton5Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &bands = *m_dm.CDS_xslc;
        // The bands are reopened for the signed-in supplier each time; readScope reads the top
        // band on every analysis, so the next 行驶里程 run takes whatever the bands hold then.
        bands.close();
        bands.setParam(QStringLiteral("bjzzcdm"), signInState().SupplierCode);
        bands.open();
        Txslcf window(m_dm, this);
        Dialogs::execModal(&window);
    });
}

void Tcountanalyzef::ToolButton6Click()
{
    // close() goes through closeEvent, which resets ClaimAnalysisOpen and closes CDS_analy, and
    // then deletes the window.
    close();
}
