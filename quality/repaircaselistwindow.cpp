#include "quality/repaircaselistwindow.h"
#include "ui_repaircaselistwindow.h"

#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "core/shell/windowregistry.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"
#include "platform/widgets/backgroundopen.h"
#include "quality/qualityexport.h"
#include "quality/repaircase.h"
#include "quality/repaircaseimport.h"
#include "quality/repaircaseimporter.h"

#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QShowEvent>

namespace {

const QString kCaseWindow = QStringLiteral("Tgzal_yl");
const QString kImporting = QStringLiteral("正在导入数据，请稍候…… ");
const QString kCounting = QStringLiteral("正在统计数据，请稍候…… ");
// The dialog opens on both kinds of workbook; the entries for one kind follow, the .xls one
// with the spelling operators know.
const QString kImportFilter = QStringLiteral("Excel文件(*.xls *.xlsx)|*.xls;*.xlsx|"
                                             "Miscrosoft Excel(*.xls)|*.xls|"
                                             "Microsoft Excel 工作簿(*.xlsx)|*.xlsx");

} // namespace

TForm_gzal::TForm_gzal(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TForm_gzal>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Form_gzal"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_ui->DBGrid1->setColumns(repaircase::caseGridColumns());
    m_ui->DBGrid1->setDataSet(dm.dataSource(QStringLiteral("ds_gzal")));
    m_ui->DBGrid2->setColumns(repaircase::statisticsGridColumns());
    m_ui->DBGrid2->setDataSet(dm.dataSource(QStringLiteral("DS_gzaltj")));
    for (DataGrid *grid : { m_ui->DBGrid1, m_ui->DBGrid2 }) {
        grid->setReadOnly(true);
        connect(grid, &DataGrid::cellDoubleClicked, this, &TForm_gzal::SpeedButton1Click);
    }

    connect(m_ui->SpeedButton4, &QToolButton::clicked, this, &TForm_gzal::SpeedButton4Click);
    connect(m_ui->Edit1, &QLineEdit::returnPressed, this, &TForm_gzal::SpeedButton4Click);
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, &TForm_gzal::SpeedButton1Click);
    connect(m_ui->SpeedButton2, &QToolButton::clicked, this, &TForm_gzal::SpeedButton2Click);
    connect(m_ui->SpeedButton3, &QToolButton::clicked, this, &TForm_gzal::SpeedButton3Click);
    connect(m_ui->SpeedButton6, &QToolButton::clicked, this, &TForm_gzal::SpeedButton6Click);
    connect(m_ui->SpeedButton7, &QToolButton::clicked, this, &TForm_gzal::SpeedButton7Click);
    connect(m_ui->SpeedButton5, &QToolButton::clicked, this, &TForm_gzal::SpeedButton5Click);
}

TForm_gzal::~TForm_gzal() = default;

void TForm_gzal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm_gzal::FormShow()
{
    ErrorRoute::guard([this] {
        m_ui->Edit1->clear();
        m_ui->row_lbl->hide();
        m_ui->pic_chk->setChecked(false);
        m_dm.cds_gzal->close();
        m_dm.CDS_gzaltj->close();
        const QDate today = serverDay();
        m_ui->rq_dtp->setDate(QDate(today.year(), today.month(), 1));
        m_ui->rq_dtp2->setDate(today);
        m_ui->PageControl1->setCurrentIndex(0);
    });
}

void TForm_gzal::SpeedButton4Click()
{
    ErrorRoute::guard([this] { search(); });
}

void TForm_gzal::search()
{
    m_ui->PageControl1->setCurrentIndex(0);
    m_ui->row_lbl->hide();
    ClientDataSet &cases = *m_dm.cds_gzal;
    {
        WaitNotice notice(m_ui->wait_pbx, waittext::searching);
        const SignInState &state = signInState();
        if (!reopenInBackground(cases,
                repaircase::searchSql(state.SupplierCode, state.SupplierName,
                    m_ui->Edit1->text(), m_ui->pic_chk->isChecked()),
                this))
            return;
    }
    m_ui->row_lbl->setText(repaircase::searchCountText(cases.recordCount()));
    m_ui->row_lbl->show();
}

void TForm_gzal::SpeedButton1Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &cases = *m_dm.cds_gzal;
        if (!cases.isActive() || cases.isEmpty())
            return;
        try {
            openCase(QStringLiteral("yl"));
        } catch (const ServerError &) {
            // What goes wrong while the case opens leaves the list as it is, unexplained; a
            // lost connection still goes on to the error route, which offers the reconnect.
        } catch (const DataSetError &) { }
    });
}

void TForm_gzal::SpeedButton2Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &cases = *m_dm.cds_gzal;
        if (!cases.isActive()) {
            cases.setCommandText(repaircase::noCaseSql());
            cases.open();
        }
        openCase(QStringLiteral("xj"));
    });
}

void TForm_gzal::openCase(const QString &mode)
{
    WindowArguments arguments;
    arguments.texts = QStringList { mode };
    QWidget *made = WindowRegistry::create(kCaseWindow, arguments);
    QPointer<QDialog> window = qobject_cast<QDialog *>(made);
    if (!window) {
        delete made;
        return;
    }
    window->setParent(this, window->windowFlags());
    Dialogs::execModal(window);
    // The case window frees itself when it closes; one that did not goes now.
    if (window)
        window->deleteLater();
}

void TForm_gzal::SpeedButton3Click()
{
    ErrorRoute::guard([this] {
        m_ui->PageControl1->setCurrentIndex(1);
        ClientDataSet &statistics = *m_dm.CDS_gzaltj;
        statistics.close();
        WaitNotice notice(m_ui->wait_pbx2, kCounting);
        statistics.setCommandText(
            repaircase::statisticsSql(m_ui->rq_dtp->date(), m_ui->rq_dtp2->date()));
        statistics.open();
    });
}

void TForm_gzal::SpeedButton6Click()
{
    ErrorRoute::guard([this] { importWorkbook(); });
}

void TForm_gzal::importWorkbook()
{
    FileRequest request;
    request.filter = kImportFilter;
    const std::optional<FileChoice> choice = Dialogs::openFile(request);
    if (!choice || choice->fileName.trimmed().isEmpty())
        return;
    m_ui->row_lbl->hide();
    repaircase::ImportOutcome outcome;
    {
        WaitNotice notice(m_ui->wait_pbx, kImporting);
        QProgressBar *progress = m_ui->import_pgb;
        progress->setValue(0);
        progress->show();
        const auto hideProgress = qScopeGuard([progress] { progress->hide(); });
        ClientDataSet &cases = *m_dm.cds_gzal;
        if (!cases.isActive()) {
            cases.setCommandText(repaircase::emptySearchSql());
            cases.open();
        }
        const SignInState &state = signInState();
        const repaircase::ImportTarget target { cases, *m_dm.CDS_tmp, state.SupplierCode,
            state.SupplierName };
        outcome
            = repaircase::importCases(target, choice->fileName, [progress](int done, int total) {
                  progress->setMaximum(qMax(total, 1));
                  progress->setValue(done);
                  progress->repaint();
              });
    }
    m_ui->row_lbl->show();
    if (outcome.imported) {
        Dialogs::information(QStringLiteral("提示"), QStringLiteral("维修案例已成功导入！"));
        return;
    }
    Dialogs::warning(QStringLiteral("警告"), outcome.failure);
    if (outcome.connectionError)
        std::rethrow_exception(outcome.connectionError);
}

void TForm_gzal::SpeedButton7Click()
{
    ErrorRoute::guard([this] {
        const bool statisticsTab = m_ui->PageControl1->currentIndex() == 1;
        ClientDataSet *dataSet = statisticsTab ? m_dm.CDS_gzaltj : m_dm.cds_gzal;
        if (!dataSet->isActive() || dataSet->isEmpty())
            return;
        m_ui->row_lbl->hide();
        const auto showCount = qScopeGuard([this] { m_ui->row_lbl->show(); });
        ExportToExcel(dataSet, statisticsTab ? m_ui->DBGrid2 : m_ui->DBGrid1,
            qualityExportOptions(m_ui->wait_pbx));
    });
}

void TForm_gzal::SpeedButton5Click()
{
    close();
}
