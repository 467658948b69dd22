#include "quality/technicalassistancelistwindow.h"
#include "ui_technicalassistancelistwindow.h"

#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/remote/remoteconnection.h"
#include "platform/widgets/backgroundopen.h"
#include "quality/qualityexport.h"
#include "quality/technicalassistance.h"
#include "quality/technicalassistancereportwindow.h"

#include <QCloseEvent>
#include <QShowEvent>

Tform_jsyzgl::Tform_jsyzgl(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tform_jsyzgl>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    ClientDataSet *reports = dm.dataSource(QStringLiteral("jsyzfkd_ds"));
    for (int tab = 0; tab < 3; ++tab) {
        DataGrid *tabGrid = grid(tab);
        tabGrid->setColumns(assistance::gridColumns(tab == 0));
        tabGrid->setDataSet(reports);
        tabGrid->setReadOnly(true);
        connect(tabGrid, &DataGrid::cellDoubleClicked, this, &Tform_jsyzgl::SpeedButton1Click);
    }
    m_ui->DBGrid1->setCellHook(assistance::stateCellHook());

    connect(m_ui->SpeedButton4, &QToolButton::clicked, this, &Tform_jsyzgl::SpeedButton4Click);
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, &Tform_jsyzgl::SpeedButton1Click);
    connect(m_ui->SpeedButton8, &QToolButton::clicked, this, &Tform_jsyzgl::SpeedButton8Click);
    connect(m_ui->SpeedButton5, &QToolButton::clicked, this, &Tform_jsyzgl::SpeedButton5Click);
    connect(m_ui->sb_pgc, &QTabWidget::currentChanged, this, &Tform_jsyzgl::sb_pgcChange);
}

Tform_jsyzgl::~Tform_jsyzgl() = default;

DataGrid *Tform_jsyzgl::grid(int tab) const
{
    DataGrid *grids[] = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3 };
    return tab >= 0 && tab < 3 ? grids[tab] : nullptr;
}

void Tform_jsyzgl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tform_jsyzgl::FormShow()
{
    ErrorRoute::guard([this] {
        const QDate today = serverDay();
        m_ui->rq_dtp->setDate(QDate(today.year(), today.month(), 1));
        m_ui->rq_dtp2->setDate(today);
        m_dm.jsyzfkd_cds->close();
        const QSignalBlocker blocker(m_ui->sb_pgc);
        m_ui->sb_pgc->setCurrentIndex(0);
    });
}

void Tform_jsyzgl::closeEvent(QCloseEvent *event)
{
    m_dm.jsyzfkd_cds->close();
    event->accept();
}

void Tform_jsyzgl::SpeedButton4Click()
{
    ErrorRoute::guard([this] { search(); });
}

void Tform_jsyzgl::search()
{
    m_ui->Label10->hide();
    ClientDataSet &reports = *m_dm.jsyzfkd_cds;
    {
        WaitNotice notice(m_ui->wait_pbx, waittext::searching);
        if (!reopenInBackground(reports,
                assistance::searchSql(
                    m_ui->rq_dtp->date(), m_ui->rq_dtp2->date(), signInState().SupplierCode),
                this))
            return;
    }
    {
        // The 所有 tab shows every row found, whichever tab the search started on.
        const QSignalBlocker blocker(m_ui->sb_pgc);
        m_ui->sb_pgc->setCurrentIndex(0);
    }
    applyTabFilter();
    m_ui->Label10->setText(assistance::searchCountText(reports.recordCount()));
    m_ui->Label10->show();
}

void Tform_jsyzgl::sb_pgcChange()
{
    ErrorRoute::guard([this] {
        if (!m_dm.jsyzfkd_cds->isActive())
            return;
        applyTabFilter();
        m_ui->Label10->setText(assistance::tabCountText(m_dm.jsyzfkd_cds->recordCount()));
    });
}

void Tform_jsyzgl::applyTabFilter()
{
    ClientDataSet &reports = *m_dm.jsyzfkd_cds;
    reports.setFilter(assistance::tabFilter(assistance::Tab(m_ui->sb_pgc->currentIndex())));
    reports.setFiltered(true);
}

void Tform_jsyzgl::SpeedButton1Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &reports = *m_dm.jsyzfkd_cds;
        if (!reports.isActive() || reports.isEmpty())
            return;
        try {
            Tjsyzfkd window(m_dm, this);
            Dialogs::execModal(&window);
        } catch (const ServerError &) {
            // What goes wrong while the report opens leaves the list as it is, unexplained;
            // a lost connection still goes on to the error route, which offers the reconnect.
        } catch (const DataSetError &) { }
    });
}

void Tform_jsyzgl::SpeedButton8Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &reports = *m_dm.jsyzfkd_cds;
        if (!reports.isActive() || reports.isEmpty())
            return;
        ExportToExcel(
            &reports, grid(m_ui->sb_pgc->currentIndex()), qualityExportOptions(m_ui->wait_pbx));
    });
}

void Tform_jsyzgl::SpeedButton5Click()
{
    close();
}
