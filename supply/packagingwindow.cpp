#include "supply/packagingwindow.h"
#include "ui_packagingwindow.h"

#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/services/filetransferjob.h"
#include "core/services/messageboxes.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/process/externalprograms.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/backgroundopen.h"
#include "supply/packagingcard.h"
#include "supply/partscolumns.h"
#include "supply/partsdata.h"

#include <QMenu>
#include <QShowEvent>

namespace {

const QString kFailedText = QStringLiteral("下载失败，请重试！");

} // namespace

Tbzxxptf::Tbzxxptf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tbzxxptf>())
    , m_dm(dm)
    , m_cds(new ClientDataSet(QStringLiteral("cds_bzxk"), this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    m_cds->setProviderName(QStringLiteral("DSP_cx"));
    m_cds->setConnection(&m_dm.SocketConnection1);
    connect(m_cds, &ClientDataSet::afterOpen, this,
        [this] { datamodule::setEditMasks(m_cds, { "rq" }, datamodule::kDateMask); });
    grid()->setColumns(partsgrid::packagingColumns());
    grid()->setDataSet(m_cds);
    grid()->setReadOnly(true);

    auto *popup = new QMenu(this);
    m_download = popup->addAction(QStringLiteral("下载指导书"), this, &Tbzxxptf::N1Click);
    m_download->setObjectName(QStringLiteral("N1"));
    grid()->setPopupMenu(popup);
    // Only a click tells which document the command is for; moving by keys leaves it as it was.
    connect(grid(), &QAbstractItemView::clicked, this,
        [this](const QModelIndex &index) { DBGrid1CellClick(index.row()); });
    connect(grid(), &DataGrid::cellDoubleClicked, this, &Tbzxxptf::ToolButton2Click);
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tbzxxptf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tbzxxptf::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &QWidget::close);
}

Tbzxxptf::~Tbzxxptf() = default;

DataGrid *Tbzxxptf::grid() const
{
    return m_ui->DBGrid1;
}

void Tbzxxptf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tbzxxptf::FormShow()
{
    ErrorRoute::guard([this] {
        if (m_cds->isActive())
            return;
        m_cds->setCommandText(QString::fromLatin1(kPackagingFirstSql));
        m_cds->open();
    });
}

void Tbzxxptf::ToolButton1Click()
{
    ErrorRoute::guard([this] {
        PackagingSearch search;
        search.partNumber = m_ui->Edit1->text();
        search.box = m_ui->Edit3->text();
        search.bag = m_ui->Edit4->text();
        search.abc = m_ui->Edit5->text();
        reopenInBackground(*m_cds, packagingSearchSql(search, signInState().SupplierCode), this);
    });
}

void Tbzxxptf::ToolButton2Click()
{
    ErrorRoute::guard([this] {
        if (!m_cds->isActive() || m_cds->isEmpty())
            return;
        m_cds->setReadOnly(true);
        Tbzxxptxjf card(m_cds, this);
        Dialogs::execModal(&card);
    });
}

void Tbzxxptf::DBGrid1CellClick(int row)
{
    const Field *field = m_cds->findField(QStringLiteral("guideURL"));
    const bool document = field && row >= 0 && row < m_cds->recordCount()
        && !m_cds->textAt(row, field->index()).isEmpty();
    m_download->setEnabled(document);
}

void Tbzxxptf::N1Click()
{
    ErrorRoute::guard([this] {
        const Field *field = m_cds->isActive() && !m_cds->isEmpty()
            ? m_cds->findField(QStringLiteral("guideURL"))
            : nullptr;
        const QString path = field ? field->asString() : QString();
        if (path.isEmpty()) {
            Dialogs::information(QStringLiteral("信息"), QStringLiteral("没有上传指导书！"));
            return;
        }
        QString host;
        try {
            ClientDataSet &tmp = *m_dm.CDS_tmp;
            tmp.reopen(QString::fromLatin1(kInstructionHostSql));
            host = tmp.isEmpty() ? QString() : tmp.fieldByName(QStringLiteral("mc"))->asString();
            tmp.close();
        } catch (const std::exception &) {
            Dialogs::information(QStringLiteral("信息"), kFailedText);
            return;
        }
        const std::optional<QUrl> url
            = packingInstructionUrl(host, path, fileTransferSettings().httpPort);
        if (!url) {
            Dialogs::information(QStringLiteral("信息"), kFailedText);
            return;
        }
        // What the browser makes of the address is its own affair; that no program takes it
        // (no browser installed) is told, since nothing else would show.
        const LaunchResult opened = ExternalPrograms::openUrl(*url);
        if (!opened.ok())
            ShowWarning(QStringLiteral("无法打开指导书：") + opened.message);
    });
}
