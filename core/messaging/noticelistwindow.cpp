#include "core/messaging/noticelistwindow.h"

#include "ui_noticelistwindow.h"

#include "core/connection/datamodule.h"
#include "core/messaging/noticeactions.h"
#include "core/messaging/noticecolumns.h"
#include "core/messaging/noticecontentwindow.h"
#include "core/messaging/noticesql.h"
#include "core/services/excelexport.h"
#include "core/services/messageboxes.h"
#include "core/shell/shellstate.h"
#include "core/shell/signinstate.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/text/dateparse.h"
#include "platform/widgets/backgroundopen.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShowEvent>

Tinformf::Tinformf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tinformf>())
    , m_dm(dm)
    , m_notices(dm.cds_tzggml)
    , m_fetch(new ClientDataSet(QStringLiteral("CDS_tzml"), this))
{
    m_ui->setupUi(this);
    m_fetch->setProviderName(m_notices->providerName());
    m_fetch->setConnection(m_notices->connection());
    setUpGrid();
    connect(m_ui->search_btn, &QToolButton::clicked, this, &Tinformf::SearchClick);
    connect(m_ui->open_btn, &QToolButton::clicked, this, &Tinformf::OpenClick);
    connect(m_ui->export_btn, &QToolButton::clicked, this, &Tinformf::ExportClick);
    connect(m_ui->download_btn, &QToolButton::clicked, this, &Tinformf::DownloadClick);
    connect(m_ui->exit_btn, &QToolButton::clicked, this, &Tinformf::ExitClick);
    connect(m_ui->DBGrid1, &DataGrid::cellDoubleClicked, this, &Tinformf::OpenClick);
}

Tinformf::~Tinformf() = default;

void Tinformf::setUpGrid()
{
    for (int i = 0; i < 5; ++i) {
        m_markPopups[i] = new QMenu(this);
        m_markPopups[i]->setObjectName(QStringLiteral("PopupMenu%1").arg(i + 1));
        connect(m_markPopups[i]->addAction(QStringLiteral("下载附件... ... ")), &QAction::triggered,
            this, [this, i] { MarkPopupClick(i + 1); });
    }
    m_ui->DBGrid1->setColumns(noticeListColumns(m_markPopups));
    m_ui->DBGrid1->setCellHook(noticeListCellHook);
    m_ui->DBGrid1->setDataSet(m_notices);
}

QMenu *Tinformf::markPopup(int number) const
{
    return m_markPopups[number - 1];
}

void Tinformf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised child shows it again; the notices load only when it opens.
    if (event->spontaneous() || m_opened)
        return;
    m_opened = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
    ErrorRoute::guard([&] { FormShow(); });
}

void Tinformf::closeEvent(QCloseEvent *event)
{
    NoticeListOpen = QStringLiteral("0");
    QWidget::closeEvent(event);
}

void Tinformf::FormShow()
{
    NoticeListOpen = QStringLiteral("1");
    const QDate today = serverDay();
    m_ui->rq_dtp->setDate(QDate(today.year(), today.month(), 1));
    m_ui->rq_dtp2->setDate(today);
    load(notices::newestNoticesSql(signInState().SupplierCode));
    if (m_notices->isEmpty())
        m_ui->result_lbl->clear();
    else
        showCount();
}

void Tinformf::SearchClick()
{
    try {
        {
            WaitNotice wait(m_ui->wait_pbx, waittext::searching);
            if (!load(notices::noticesBetweenSql(signInState().SupplierCode,
                          m_ui->rq_dtp->date().toString(QStringLiteral("yyyyMMdd")),
                          m_ui->rq_dtp2->date().toString(QStringLiteral("yyyyMMdd"))),
                    Loading::InBackground))
                return;
        }
        showCount();
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

bool Tinformf::load(const QString &sql, Loading loading)
{
    if (loading == Loading::InBackground) {
        if (!reopenInBackground(*m_fetch, sql, this))
            return false;
    } else {
        m_fetch->reopen(sql);
    }
    m_notices->setData(m_fetch->data());
    m_fetch->close();
    return true;
}

void Tinformf::showCount()
{
    m_ui->result_lbl->setText(QStringLiteral("共检索到【")
        + QString::number(m_notices->recordCount()) + QStringLiteral("】条通知信息！"));
}

bool Tinformf::hasNotices() const
{
    return m_notices->isActive() && !m_notices->isEmpty();
}

void Tinformf::OpenClick()
{
    if (!hasNotices()) {
        ShowWarning(QStringLiteral("当前没有记录！"));
        return;
    }
    // A notice that cannot open ends without a message box: the list stays usable.
    try {
        notices::writeReceipt(m_dm, notices::currentNoticeKey(*m_notices));
        Tggbjf content(m_dm, m_notices, this);
        Dialogs::execModal(&content);
    } catch (...) { }
}

void Tinformf::DownloadClick()
{
    if (!hasNotices())
        return;
    try {
        notices::writeReceipt(m_dm, notices::currentNoticeKey(*m_notices));
        notices::openAttachments(
            notices::attachmentHost(m_dm), notices::attachmentPaths(*m_notices));
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tinformf::MarkPopupClick(int number)
{
    if (!hasNotices())
        return;
    try {
        notices::openAttachment(
            m_dm.ServerAddress, notices::attachmentPaths(*m_notices).at(number - 1));
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tinformf::ExportClick()
{
    if (!hasNotices())
        return;
    ExcelExportOptions options;
    FileRequest dialog;
    dialog.title = QStringLiteral("导出成EXCEL文档");
    dialog.filter = QStringLiteral("Microsft Excel|*.xls");
    dialog.defaultExt = QStringLiteral("xls");
    options.saveDialog = dialog;
    options.requireOpen = false;
    options.waitArea = m_ui->wait_pbx;
    options.removeLineBreaksAndQuotes = false;
    options.disableControls = false;
    ErrorRoute::guard([&] { ExportToExcel(m_notices, m_ui->DBGrid1, options); });
}

void Tinformf::ExitClick()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}
