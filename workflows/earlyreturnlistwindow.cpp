#include "workflows/earlyreturnlistwindow.h"
#include "ui_earlyreturnlistwindow.h"

#include "core/connection/datamodule.h"
#include "core/services/logfiles.h"
#include "core/shell/signinstate.h"
#include "core/shell/windowregistry.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"
#include "platform/text/dateparse.h"
#include "platform/widgets/backgroundopen.h"
#include "workflows/documentlist.h"
#include "workflows/earlyreturncolumns.h"
#include "workflows/earlyreturnrules.h"
#include "workflows/earlyreturnsql.h"
#include "workflows/stationpicker.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMouseEvent>

namespace {

const QString kEditorClass = QStringLiteral("TForm_tqfj");

ClientDataSet *makeDataSet(Tdm &dm, const char *name, const char *provider, QObject *owner)
{
    auto *dataSet = new ClientDataSet(QString::fromLatin1(name), owner);
    dataSet->setConnection(&dm.SocketConnection1);
    dataSet->setProviderName(QString::fromLatin1(provider));
    return dataSet;
}

} // namespace

TForm_tqfjgl::TForm_tqfjgl(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TForm_tqfjgl>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Form_tqfjgl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    setUpDataSets();
    setUpGrids();

    for (InputLineEdit *edit : { m_ui->fwzh_edt, m_ui->dph_edt, m_ui->fdjh_edt, m_ui->xh_edt,
             m_ui->cx_edt, m_ui->Edt_ptcjsbh })
        edit->setUpperCase(true);
    m_ui->fwzh_edt->installEventFilter(this);
    m_ui->cbb_cp->setFiller([this] { return brands(); });
    connect(
        m_ui->cbb_cp, &QComboBox::activated, m_ui->Panel1, [this] { m_ui->Panel1->setFocus(); });

    connect(m_ui->search_btn, &QToolButton::clicked, this, &TForm_tqfjgl::search_btnClick);
    connect(m_ui->open_btn, &QToolButton::clicked, this, &TForm_tqfjgl::open_btnClick);
    connect(m_ui->new_btn, &QToolButton::clicked, this, &TForm_tqfjgl::new_btnClick);
    connect(m_ui->del_btn, &QToolButton::clicked, this, &TForm_tqfjgl::del_btnClick);
    connect(m_ui->dc_btn, &QToolButton::clicked, this, &TForm_tqfjgl::dc_btnClick);
    connect(m_ui->exit_btn, &QToolButton::clicked, this, &QWidget::close);
    connect(
        m_ui->PageControl1, &QTabWidget::currentChanged, this, &TForm_tqfjgl::PageControl1Change);
}

TForm_tqfjgl::~TForm_tqfjgl() = default;

void TForm_tqfjgl::setUpDataSets()
{
    cds_tqfj = makeDataSet(m_dm, "cds_tqfj", "DSP_czyzc", this);
    cds_tqfj->setCommandText(earlyreturnsql::requestsTableSql());
    earlyreturn::declareRequestFields(*cds_tqfj);
    cds_tqfj->setReconcileHandler([](ClientDataSet &, const ReconcileError &error) {
        WriteExeLog(QStringLiteral("保存提前返件主表时出错：") + error.message);
    });
    cds_tqfjcl = makeDataSet(m_dm, "cds_tqfjcl", "DSP_jsrcx", this);
    cds_tqfjcl->setCommandText(earlyreturnsql::linesTableSql());
    CDS_tmp = makeDataSet(m_dm, "CDS_tmp", "DSP_pzbg", this);
}

DataGrid *TForm_tqfjgl::grid(int tab) const
{
    DataGrid *grids[] = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3, m_ui->DBGrid4, m_ui->DBGrid5,
        m_ui->DBGrid6, m_ui->DBGrid7 };
    return tab >= 1 && tab <= earlyreturn::kTabCount ? grids[tab - 1] : nullptr;
}

void TForm_tqfjgl::setUpGrids()
{
    for (int tab = 1; tab <= earlyreturn::kTabCount; ++tab) {
        DataGrid *tabGrid = grid(tab);
        tabGrid->setColumns(earlyreturn::listColumns(tab == 1));
        tabGrid->setDataSet(cds_tqfj);
        tabGrid->setReadOnly(true);
        tabGrid->setCellHook(earlyreturn::listCellHook());
        connect(tabGrid, &DataGrid::titleClicked, this, [this](int, const QString &fieldName) {
            ErrorRoute::guard([&] { sortDocumentList(*cds_tqfj, fieldName); });
        });
        connect(tabGrid, &DataGrid::cellDoubleClicked, this, &TForm_tqfjgl::open_btnClick);
    }
}

void TForm_tqfjgl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm_tqfjgl::FormShow()
{
    const QDate today = serverDay();
    m_ui->rq1_dtp->setDate(QDate(today.year(), today.month(), 1));
    m_ui->rq2_dtp->setDate(today);
}

void TForm_tqfjgl::closeEvent(QCloseEvent *event)
{
    cds_tqfj->close();
    cds_tqfjcl->close();
    event->accept();
}

bool TForm_tqfjgl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->fwzh_edt && event->type() == QEvent::MouseButtonDblClick)
        fwzh_edtDblClick();
    return QWidget::eventFilter(watched, event);
}

void TForm_tqfjgl::fwzh_edtDblClick()
{
    ErrorRoute::guard([this] {
        ClientDataSet &gate = *m_dm.CDS_tmp;
        gate.reopen(earlyreturnsql::stationPickerGateSql(signInState().SupplierCode));
        if (gate.isEmpty())
            return;
        pickStation(m_ui->fwzh_edt, nullptr, this);
    });
}

QStringList TForm_tqfjgl::brands()
{
    ClientDataSet &list = *m_dm.CDS_tmp;
    list.reopen(earlyreturnsql::brandListSql());
    QStringList names;
    const int column = list.fieldByName(QStringLiteral("cp"))->index();
    for (int row = 0; row < list.recordCount(); ++row)
        names.append(list.textAt(row, column));
    return names;
}

void TForm_tqfjgl::search_btnClick()
{
    ErrorRoute::guard([this] { search(); });
}

void TForm_tqfjgl::search()
{
    m_ui->count_lbl->hide();
    cds_tqfj->close();
    m_ui->PageControl1->setCurrentIndex(0);
    cds_tqfj->setFiltered(false);
    m_ui->wait_pbx->showText(QStringLiteral("正在检索数据，请稍候…… "));

    earlyreturnsql::SearchConditions conditions;
    conditions.from = m_ui->rq1_dtp->date();
    conditions.to = m_ui->rq2_dtp->date();
    conditions.supplier = signInState().SupplierCode;
    conditions.station = m_ui->fwzh_edt->text();
    conditions.chassis = m_ui->dph_edt->text();
    conditions.engine = m_ui->fdjh_edt->text();
    conditions.model = m_ui->xh_edt->text();
    conditions.series = m_ui->cx_edt->text();
    conditions.brand = m_ui->cbb_cp->currentText();
    conditions.settlement = m_ui->Edt_ptcjsbh->text();
    auto finish = [this] {
        m_ui->wait_pbx->clear();
        m_ui->count_lbl->show();
    };
    try {
        cds_tqfj->setCommandText(earlyreturnsql::searchSql(conditions));
        if (!openInBackground(*cds_tqfj, this))
            return;
        m_ui->count_lbl->setText(earlyreturn::searchCountText(cds_tqfj->recordCount()));
        finish();
    } catch (const NetworkError &error) {
        // A lost connection is the error route's: it offers the reconnect.
        WriteExeLog(QStringLiteral("提前返件检索出错：") + QString::fromUtf8(error.what()));
        finish();
        throw;
    } catch (const std::exception &error) {
        WriteExeLog(QStringLiteral("提前返件检索出错：") + QString::fromUtf8(error.what()));
        finish();
        Dialogs::warning(QStringLiteral("警告"), QStringLiteral("检索出错，请重试！"));
    }
}

void TForm_tqfjgl::PageControl1Change()
{
    ErrorRoute::guard([this] {
        if (!cds_tqfj->isActive())
            return;
        cds_tqfj->setFilter(earlyreturn::tabFilter(m_ui->PageControl1->currentIndex()));
        cds_tqfj->setFiltered(true);
        m_ui->count_lbl->setText(earlyreturn::tabCountText(cds_tqfj->recordCount()));
    });
}

void TForm_tqfjgl::open_btnClick()
{
    ErrorRoute::guard([this] {
        if (!cds_tqfj->isActive() || cds_tqfj->isEmpty())
            return;
        // Always the chosen request: an editor left from a 新建 would otherwise append again.
        showEditor(QString());
    });
}

void TForm_tqfjgl::new_btnClick()
{
    ErrorRoute::guard([this] {
        if (!cds_tqfj->isActive()) {
            cds_tqfj->setCommandText(earlyreturnsql::emptyRequestsSql());
            cds_tqfj->open();
        }
        showEditor(QStringLiteral("new"));
    });
}

void TForm_tqfjgl::showEditor(const QString &openingMode)
{
    auto *editor = qobject_cast<QDialog *>(findForm(QStringLiteral("Form_tqfj")));
    if (!editor) {
        if (!WindowRegistry::hasFactory(kEditorClass)) {
            WriteLog(QStringLiteral("窗口未注册: ") + kEditorClass);
            return;
        }
        QWidget *made = WindowRegistry::create(kEditorClass);
        editor = qobject_cast<QDialog *>(made);
        if (!editor) {
            delete made;
            return;
        }
        // The editor lives as long as this window, so that the next 打开 finds it again.
        editor->setParent(this, editor->windowFlags());
    }
    editor->setProperty("openingMode", openingMode);
    Dialogs::execModal(editor);
}

namespace {

// Shows why a request in this state may not be deleted; false when it may.
bool refusedDeletion(const QString &creator, const QString &zt)
{
    switch (earlyreturn::deleteRefusal(creator, zt)) {
    case earlyreturn::DeleteRefusal::CreatedByAutomaker:
        Dialogs::warning(QStringLiteral("警告"), QStringLiteral("该单据为厂家创建，不能删除！"));
        return true;
    case earlyreturn::DeleteRefusal::Approved:
        Dialogs::warning(QStringLiteral("警告"), QStringLiteral("该单据已审批，不能删除！"));
        return true;
    case earlyreturn::DeleteRefusal::None:
        break;
    }
    return false;
}

} // namespace

void TForm_tqfjgl::del_btnClick()
{
    ErrorRoute::guard([this] {
        if (!cds_tqfj->isActive() || cds_tqfj->isEmpty())
            return;
        if (refusedDeletion(cds_tqfj->fieldByName(QStringLiteral("bjzzcdm2"))->asString(),
                cds_tqfj->fieldByName(QStringLiteral("zt"))->asString()))
            return;
        if (!Dialogs::askYesNo(QStringLiteral("警告"), QStringLiteral("你确定要删除该单据吗？  "),
                DialogIcon::Warning))
            return;
        // Another operator may have submitted the request since the list was fetched: the
        // state it has now decides, and the list shows it.
        CDS_tmp->reopen(earlyreturnsql::requestStateSql(
            cds_tqfj->fieldByName(QStringLiteral("fwzh"))->asString(),
            cds_tqfj->fieldByName(QStringLiteral("sqdh"))->asString()));
        const bool gone = CDS_tmp->isEmpty();
        if (gone)
            Dialogs::warning(QStringLiteral("警告"), QStringLiteral("删除失败，请重试！"));
        if (gone
            || refusedDeletion(CDS_tmp->fieldByName(QStringLiteral("bjzzcdm2"))->asString(),
                CDS_tmp->fieldByName(QStringLiteral("zt"))->asString())) {
            CDS_tmp->close();
            cds_tqfj->refresh();
            return;
        }
        CDS_tmp->close();
        deleteRequest();
    });
}

void TForm_tqfjgl::deleteRequest()
{
    // The lines and the header go in one apply, so the server deletes both or neither.
    try {
        CDS_tmp->reopen(earlyreturnsql::requestLinesSql(
            cds_tqfj->fieldByName(QStringLiteral("fwzh"))->asString(),
            cds_tqfj->fieldByName(QStringLiteral("sqdh"))->asString()));
        while (!CDS_tmp->isEmpty())
            CDS_tmp->deleteRecord();
        cds_tqfj->deleteRecord();
        if (applyUpdates({ cds_tqfj, CDS_tmp }, 0) == 0) {
            CDS_tmp->close();
            Dialogs::information(QStringLiteral("提示"), QStringLiteral("删除成功！"));
            return;
        }
    } catch (const std::exception &error) {
        WriteExeLog(QStringLiteral("删除提前返件信息时出错：") + QString::fromUtf8(error.what()));
        cds_tqfj->cancelUpdates();
        CDS_tmp->cancelUpdates();
        CDS_tmp->close();
        if (dynamic_cast<const NetworkError *>(&error))
            throw;
        Dialogs::warning(QStringLiteral("警告"), QStringLiteral("删除失败，请重试！"));
        return;
    }
    // Nothing was deleted: the request shows again as it was.
    cds_tqfj->cancelUpdates();
    CDS_tmp->cancelUpdates();
    CDS_tmp->close();
    Dialogs::warning(QStringLiteral("警告"), QStringLiteral("删除失败，请重试！"));
}

void TForm_tqfjgl::dc_btnClick()
{
    ErrorRoute::guard([this] {
        if (!cds_tqfj->isActive() || cds_tqfj->isEmpty())
            return;
        ExcelExportOptions options = documentListExportOptions(m_ui->wait_pbx);
        options.removeLineBreaksAndQuotes = false;
        ExportToExcel(cds_tqfj, grid(m_ui->PageControl1->currentIndex() + 1), options);
    });
}
