#include "workflows/transferlistwindow.h"
#include "ui_transferlistwindow.h"

#include "core/connection/datamodule.h"
#include "core/services/logfiles.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"
#include "platform/widgets/backgroundopen.h"
#include "workflows/documentlist.h"
#include "workflows/earlyreturnrules.h"
#include "workflows/stationpicker.h"
#include "workflows/transfercolumns.h"
#include "workflows/transferrules.h"
#include "workflows/transferviewer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>

namespace {

void plainMessage(const QString &text)
{
    Dialogs::message({ QGuiApplication::applicationDisplayName(), text });
}

} // namespace

Ttsscxqdbgl_f::Ttsscxqdbgl_f(Tdm &dm, const WindowArguments &arguments, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Ttsscxqdbgl_f>())
    , m_dm(dm)
    , m_connection(arguments.connection)
    , m_providers(arguments.texts.mid(0, 3))
    , m_role(arguments.texts.value(3))
    , m_texts(arguments.texts.mid(4, 5))
    , m_number(arguments.number)
    , m_prefix(arguments.texts.value(8))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("tsscxqdbgl_f"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);

    tsscxqdb_cds = new ClientDataSet(QStringLiteral("tsscxqdb_cds"), this);
    transfer::declareTransferFields(*tsscxqdb_cds);
    tsscxqdb_cds->setPostErrorHandler([](ClientDataSet &, const DataSetError &error) {
        plainMessage(QStringLiteral("主表：") + error.message());
        return PostErrorAction::Abort;
    });
    tsscxqdb_cds->setReconcileHandler([](ClientDataSet &, const ReconcileError &error) {
        plainMessage(QStringLiteral("主表：") + error.message);
    });
    tsscxqdb_cl_cds = new ClientDataSet(QStringLiteral("tsscxqdb_cl_cds"), this);
    tsscxqdb_cl_cds->setPostErrorHandler([](ClientDataSet &, const DataSetError &error) {
        plainMessage(error.message());
        return PostErrorAction::Abort;
    });
    tsscxqdb_cl_cds->setReconcileHandler(
        [](ClientDataSet &, const ReconcileError &error) { plainMessage(error.message); });
    CDS_tmp = new ClientDataSet(QStringLiteral("CDS_tmp"), this);

    for (int tab = 1; tab <= transfer::kTabCount; ++tab) {
        DataGrid *tabGrid = grid(tab);
        tabGrid->setColumns(transfer::listColumns());
        tabGrid->setDataSet(tsscxqdb_cds);
        tabGrid->setReadOnly(true);
        tabGrid->setCellHook(transfer::listCellHook());
        connect(tabGrid, &DataGrid::titleClicked, this, [this](int, const QString &fieldName) {
            ErrorRoute::guard([&] { sortDocumentList(*tsscxqdb_cds, fieldName); });
        });
        connect(tabGrid, &DataGrid::cellDoubleClicked, this, &Ttsscxqdbgl_f::open_btnClick);
    }

    for (QCheckBox *tick : { m_ui->CheckBox1, m_ui->CheckBox2 })
        connect(tick, &QCheckBox::toggled, this, [this] {
            m_ui->DateTimePicker1->setEnabled(m_ui->CheckBox1->isChecked());
            m_ui->DateTimePicker2->setEnabled(m_ui->CheckBox1->isChecked());
            m_ui->rq1_dtp->setEnabled(m_ui->CheckBox2->isChecked());
            m_ui->rq2_dtp->setEnabled(m_ui->CheckBox2->isChecked());
        });
    m_ui->DateTimePicker1->setEnabled(false);
    m_ui->DateTimePicker2->setEnabled(false);
    m_ui->fwzh_edt->installEventFilter(this);
    m_ui->Edit1->installEventFilter(this);

    connect(m_ui->search_btn, &QToolButton::clicked, this, &Ttsscxqdbgl_f::search_btnClick);
    connect(m_ui->open_btn, &QToolButton::clicked, this, &Ttsscxqdbgl_f::open_btnClick);
    connect(m_ui->dc_btn, &QToolButton::clicked, this, &Ttsscxqdbgl_f::dc_btnClick);
    connect(m_ui->exit_btn, &QToolButton::clicked, this, &QWidget::close);
    connect(
        m_ui->PageControl1, &QTabWidget::currentChanged, this, &Ttsscxqdbgl_f::PageControl1Change);
}

Ttsscxqdbgl_f::~Ttsscxqdbgl_f() = default;

DataGrid *Ttsscxqdbgl_f::grid(int tab) const
{
    DataGrid *grids[]
        = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3, m_ui->DBGrid4, m_ui->DBGrid5 };
    return tab >= 1 && tab <= transfer::kTabCount ? grids[tab - 1] : nullptr;
}

void Ttsscxqdbgl_f::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ErrorRoute::guard([this] { FormShow(); });
}

void Ttsscxqdbgl_f::FormShow()
{
    ClientDataSet *dataSets[] = { tsscxqdb_cds, tsscxqdb_cl_cds, CDS_tmp };
    for (int i = 0; i < 3; ++i) {
        dataSets[i]->setConnection(m_connection);
        dataSets[i]->setProviderName(m_providers.value(i));
    }
    const QDate today = serverDay();
    const QDate first(today.year(), today.month(), 1);
    m_ui->DateTimePicker1->setDate(first);
    m_ui->rq1_dtp->setDate(first);
    m_ui->DateTimePicker2->setDate(today);
    m_ui->rq2_dtp->setDate(today);
    search();
}

void Ttsscxqdbgl_f::closeEvent(QCloseEvent *event)
{
    tsscxqdb_cds->close();
    tsscxqdb_cl_cds->close();
    event->accept();
}

bool Ttsscxqdbgl_f::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_ui->fwzh_edt || watched == m_ui->Edit1)
        && event->type() == QEvent::MouseButtonDblClick)
        stationDblClick();
    return QWidget::eventFilter(watched, event);
}

void Ttsscxqdbgl_f::stationDblClick()
{
    ErrorRoute::guard([this] { pickStation(m_ui->fwzh_edt, m_ui->Edit1, this); });
}

void Ttsscxqdbgl_f::search_btnClick()
{
    ErrorRoute::guard([this] { search(); });
}

void Ttsscxqdbgl_f::search()
{
    m_ui->count_lbl->hide();
    tsscxqdb_cds->close();
    m_ui->PageControl1->setCurrentIndex(0);
    tsscxqdb_cds->setFiltered(false);
    m_ui->wait_pbx->showText(QStringLiteral("正在检索数据，请稍候…… "));

    transfer::SearchConditions conditions;
    conditions.supplier = signInState().SupplierCode;
    conditions.byShipDate = m_ui->CheckBox1->isChecked();
    conditions.shipFrom = m_ui->DateTimePicker1->date();
    conditions.shipTo = m_ui->DateTimePicker2->date();
    conditions.byCreationDate = m_ui->CheckBox2->isChecked();
    conditions.createdFrom = m_ui->rq1_dtp->date();
    conditions.createdTo = m_ui->rq2_dtp->date();
    conditions.station = m_ui->fwzh_edt->text();
    conditions.stationName = m_ui->Edit1->text();
    conditions.partNumber = m_ui->clh_edt->text();
    conditions.partName = m_ui->clmc_edt->text();
    conditions.carrierType = m_ui->cylx_cbox->currentText();
    conditions.freightImported = m_ui->yfdrbz_cbox->currentText();
    conditions.waybill = m_ui->ydh_edt->text();
    conditions.plan = m_ui->Edit2->text();
    try {
        tsscxqdb_cds->setCommandText(transfer::searchSql(conditions, m_prefix));
        if (!openInBackground(*tsscxqdb_cds, this))
            return;
        m_ui->count_lbl->setText(earlyreturn::searchCountText(tsscxqdb_cds->recordCount()));
        m_ui->wait_pbx->clear();
        m_ui->count_lbl->show();
    } catch (const std::exception &error) {
        m_ui->wait_pbx->clear();
        WriteExeLog(QStringLiteral("特殊市场需求调拨检索出错：") + QString::fromUtf8(error.what()));
        // A lost connection is the error route's: it offers the reconnect.
        if (dynamic_cast<const NetworkError *>(&error))
            throw;
        Dialogs::warning(QStringLiteral("警告"), QStringLiteral("检索出错，请重试！"));
    }
}

void Ttsscxqdbgl_f::PageControl1Change()
{
    ErrorRoute::guard([this] {
        if (!tsscxqdb_cds->isActive())
            return;
        tsscxqdb_cds->setFilter(transfer::tabFilter(m_ui->PageControl1->currentIndex()));
        tsscxqdb_cds->setFiltered(true);
        m_ui->count_lbl->setText(earlyreturn::tabCountText(tsscxqdb_cds->recordCount()));
    });
}

void Ttsscxqdbgl_f::open_btnClick()
{
    ErrorRoute::guard([this] {
        if (!tsscxqdb_cds->isActive() || tsscxqdb_cds->isEmpty())
            return;
        Ttsscxqdb_f viewer(m_dm, { tsscxqdb_cds, tsscxqdb_cl_cds, CDS_tmp, m_prefix }, this);
        Dialogs::execModal(&viewer);
    });
}

void Ttsscxqdbgl_f::dc_btnClick()
{
    ErrorRoute::guard([this] {
        if (!tsscxqdb_cds->isActive() || tsscxqdb_cds->isEmpty())
            return;
        ExcelExportOptions options = documentListExportOptions(m_ui->wait_pbx);
        options.trimValues = true;
        options.excludedField = QStringLiteral("cys");
        ExportToExcel(tsscxqdb_cds, grid(m_ui->PageControl1->currentIndex() + 1), options);
    });
}
