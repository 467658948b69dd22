#include "workflows/workorderlistwindow.h"
#include "ui_workorderlistwindow.h"

#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/services/excelexport.h"
#include "core/services/logfiles.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/sortclientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"
#include "platform/widgets/backgroundopen.h"
#include "workflows/stationpicker.h"
#include "workflows/workorderrules.h"
#include "workflows/workorderviewer.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace {

const ColumnEntry kColumns[] = {
    { "fwzh", "服务站号", 70 },
    { "fzdh", "分责单号", 110 },
    { "zt", "状态", 60 },
    { "szsf", "省份", 60 },
    { "xh", "型号", 90 },
    { "dph", "VIN号", 150 },
    { "fdjh", "发动机号", 120 },
    { "lzrq", "购车日期", 90 },
    { "xslc", "行驶里程", 70 },
    { "cph", "车牌号", 90 },
    { "clrmc", "处理人", 70 },
    { "clsj", "处理时间", 150 },
};

} // namespace

TForm_fzgdgl::TForm_fzgdgl(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TForm_fzgdgl>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Form_fzgdgl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_ui->count_lbl->hide();
    m_ui->lzrq1_edt->setEditMask(QString::fromLatin1(datamodule::kDateMask));
    m_ui->lzrq2_edt->setEditMask(QString::fromLatin1(datamodule::kDateMask));
    m_ui->szsf_cbb->setFiller(
        [this] { return provinces(); }, LazyComboBox::FillMode::EveryDropDown);
    m_ui->Edit1->installEventFilter(this);

    DataGrid *list = m_ui->DBGrid1;
    list->setColumns(gridColumns(kColumns, true));
    list->setDataSet(m_dm.cds_fzgd);
    list->setReadOnly(true);
    connect(list, &DataGrid::titleClicked, this, [this](int, const QString &fieldName) {
        ErrorRoute::guard([&] {
            if (m_dm.cds_fzgd->isActive() && !m_dm.cds_fzgd->isEmpty())
                SortClientDataSet(*m_dm.cds_fzgd, QStringLiteral("cds_fzgdIndex1"), fieldName);
        });
    });
    connect(list, &DataGrid::cellDoubleClicked, this, &TForm_fzgdgl::open_btnClick);

    connect(m_ui->search_btn, &QToolButton::clicked, this, &TForm_fzgdgl::search_btnClick);
    connect(m_ui->open_btn, &QToolButton::clicked, this, &TForm_fzgdgl::open_btnClick);
    connect(m_ui->dc_btn, &QToolButton::clicked, this, &TForm_fzgdgl::dc_btnClick);
    connect(m_ui->exit_btn, &QToolButton::clicked, this, &QWidget::close);
}

TForm_fzgdgl::~TForm_fzgdgl() = default;

DataGrid *TForm_fzgdgl::grid() const
{
    return m_ui->DBGrid1;
}

void TForm_fzgdgl::closeEvent(QCloseEvent *event)
{
    m_dm.cds_fzgd->close();
    m_dm.cds_fzgdzrhf->close();
    event->accept();
}

bool TForm_fzgdgl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->Edit1 && event->type() == QEvent::MouseButtonDblClick)
        Edit1DblClick();
    return QWidget::eventFilter(watched, event);
}

void TForm_fzgdgl::Edit1DblClick()
{
    ErrorRoute::guard([this] { pickStation(m_ui->Edit1, nullptr, this); });
}

QStringList TForm_fzgdgl::provinces()
{
    ClientDataSet &list = *m_dm.CDS_tmp;
    list.reopen(workorder::provinceListSql());
    QStringList names;
    const int column = list.fieldByName(QStringLiteral("szsf"))->index();
    for (int row = 0; row < list.recordCount(); ++row)
        names.append(list.textAt(row, column));
    return names;
}

void TForm_fzgdgl::search_btnClick()
{
    ErrorRoute::guard([this] { search(); });
}

void TForm_fzgdgl::search()
{
    ClientDataSet &orders = *m_dm.cds_fzgd;
    m_ui->count_lbl->hide();
    orders.setFiltered(false);
    orders.setIndexFieldNames(QString());
    orders.close();
    m_ui->wait_pbx->showText(QStringLiteral("正在检索数据，请稍候…… "));

    workorder::SearchInput input;
    input.supplier = signInState().SupplierCode;
    input.station = m_ui->Edit1->text();
    input.engine = m_ui->fdjh_edt->text();
    input.model = m_ui->xh_edt->text();
    input.stationName = m_ui->fwzjc_edt->text();
    input.chassis = m_ui->dph_edt->text();
    input.province = m_ui->szsf_cbb->currentText();
    input.plate = m_ui->cph_edt->text();
    input.shippingWay = m_ui->pjfyfs_cbb->currentText();
    input.responsibleUnit = m_ui->dwdm_edt->text();
    input.responsibilityType = m_ui->zrlx_cbb->currentText();
    input.faultType = m_ui->gzlx_cbb->currentText();
    const std::pair<QLineEdit *, QLineEdit *> ranges[workorder::kRangeCount] = {
        { m_ui->sjwxts1_edt, m_ui->sjwxts2_edt },
        { nullptr, nullptr }, // the masked purchase dates, read below
        { m_ui->bckhts1_edt, m_ui->bckhts2_edt },
        { m_ui->xslc1_edt, m_ui->xslc2_edt },
        { m_ui->bckhfy1_edt, m_ui->bckhfy2_edt },
        { m_ui->pjchzdhcsts1_edt, m_ui->pjchzdhcsts2_edt },
        { m_ui->pjchzdhysts1_edt, m_ui->pjchzdhysts2_edt },
        { m_ui->xtwxts1_edt, m_ui->xtwxts2_edt },
        { m_ui->xfwzjsts1_edt, m_ui->xfwzjsts2_edt },
        { m_ui->jtfspdh1_edt, m_ui->jtfspdh2_edt },
        { m_ui->xfwzjsfy1_edt, m_ui->xfwzjsfy2_edt },
    };
    for (int i = 0; i < workorder::kRangeCount; ++i)
        if (ranges[i].first)
            input.ranges[i] = { ranges[i].first->text(), ranges[i].second->text() };
    input.ranges[workorder::PurchaseDate]
        = { m_ui->lzrq1_edt->storedText(), m_ui->lzrq2_edt->storedText() };

    try {
        const workorder::Search query = workorder::searchSql(input);
        if (!query.error.isEmpty())
            throw std::invalid_argument(query.error.toStdString());
        orders.setCommandText(query.sql);
        if (!openInBackground(orders, this))
            return;
        m_ui->wait_pbx->clear();
        m_ui->count_lbl->setText(workorder::countText(orders.recordCount()));
        m_ui->count_lbl->show();
    } catch (const std::exception &error) {
        m_ui->wait_pbx->clear();
        WriteExeLog(QStringLiteral("分责工单检索数据出错：") + QString::fromUtf8(error.what()));
        // A lost connection is the error route's: it offers the reconnect.
        if (dynamic_cast<const NetworkError *>(&error))
            throw;
        Dialogs::information(QStringLiteral("提示"), QStringLiteral("检索数据失败，请重试！"));
    }
}

void TForm_fzgdgl::open_btnClick()
{
    ErrorRoute::guard([this] {
        if (!m_dm.cds_fzgd->isActive() || m_dm.cds_fzgd->isEmpty())
            return;
        TForm_fzgd viewer(m_dm, signInState().SupplierCode, this);
        Dialogs::execModal(&viewer);
    });
}

void TForm_fzgdgl::dc_btnClick()
{
    ErrorRoute::guard([this] {
        if (!m_dm.cds_fzgd->isActive() || m_dm.cds_fzgd->isEmpty())
            return;
        ExcelExportOptions options;
        options.saveDialog = reportExcelSaveDialog();
        options.trimValues = true;
        options.disableControls = false;
        options.messages.missingTitle = QStringLiteral("提示");
        options.messages.failureWithReason = true;
        ExportToExcel(m_dm.cds_fzgd, m_ui->DBGrid1, options);
    });
}
