#include "quality/appeallistwindow.h"
#include "ui_appeallistwindow.h"

#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/backgroundopen.h"
#include "quality/appeal.h"
#include "quality/appealwindow.h"

#include <QShowEvent>

Tbjcspssf::Tbjcspssf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tbjcspssf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("bjcspssf"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    ClientDataSet *appeals = dm.dataSource(QStringLiteral("ds_bjcspss"));
    for (int tab = 0; tab < appeal::kTabCount; ++tab) {
        DataGrid *tabGrid = grid(tab);
        tabGrid->setColumns(appeal::gridColumns());
        tabGrid->setDataSet(appeals);
        tabGrid->setReadOnly(true);
        tabGrid->setCellHook(appeal::stateCellHook(tab));
        connect(tabGrid, &DataGrid::cellDoubleClicked, this, &Tbjcspssf::ToolButton6Click);
    }

    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tbjcspssf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tbjcspssf::ToolButton2Click);
    connect(m_ui->ToolButton6, &QToolButton::clicked, this, &Tbjcspssf::ToolButton6Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tbjcspssf::ToolButton3Click);
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tbjcspssf::PageControl1Change);
}

Tbjcspssf::~Tbjcspssf() = default;

DataGrid *Tbjcspssf::grid(int tab) const
{
    DataGrid *grids[] = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3, m_ui->DBGrid4 };
    return tab >= 0 && tab < appeal::kTabCount ? grids[tab] : nullptr;
}

void Tbjcspssf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tbjcspssf::FormShow()
{
    ErrorRoute::guard([this] {
        const QDate today = serverDay();
        m_ui->DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
        m_ui->DateTimePicker2->setDate(today);
        ClientDataSet &appeals = *m_dm.cds_bjcspss;
        appeals.reopen(appeal::newestSql(signInState().SupplierCode));
        PageControl1Change();
    });
}

void Tbjcspssf::PageControl1Change()
{
    ErrorRoute::guard([this] {
        ClientDataSet &appeals = *m_dm.cds_bjcspss;
        const QString filter = appeal::tabFilter(m_ui->PageControl1->currentIndex());
        appeals.setFilter(filter);
        appeals.setFiltered(!filter.isEmpty());
    });
}

void Tbjcspssf::ToolButton1Click()
{
    ErrorRoute::guard([this] { search(); });
}

void Tbjcspssf::search()
{
    m_ui->Label1->clear();
    ClientDataSet &appeals = *m_dm.cds_bjcspss;
    {
        WaitNotice notice(m_ui->wait_pbx, waittext::searching);
        if (!reopenInBackground(appeals,
                appeal::searchSql(m_ui->DateTimePicker1->date(), m_ui->DateTimePicker2->date(),
                    signInState().SupplierCode),
                this))
            return;
    }
    if (appeals.isEmpty()) {
        Dialogs::information(QStringLiteral("提示"), QStringLiteral("没有找到满足该条件的记录！"));
        return;
    }
    m_ui->Label1->setText(
        QStringLiteral("共检索到<%1>条索赔申诉记录。").arg(appeals.recordCount()));
}

void Tbjcspssf::ToolButton2Click()
{
    ErrorRoute::guard([this] { newAppeal(); });
}

void Tbjcspssf::newAppeal()
{
    ClientDataSet &appeals = *m_dm.cds_bjcspss;
    if (!appeals.isActive())
        return;
    const SignInState &signIn = signInState();
    appeals.append();
    appeals.fieldByName(QStringLiteral("bjzzcdm"))->setValue(signIn.SupplierCode);
    appeals.fieldByName(QStringLiteral("bjzzcjc"))->setValue(signIn.SupplierShortName);
    appeals.fieldByName(QStringLiteral("ssrq"))->setValue(signIn.ServerDate.toString());
    appeals.fieldByName(QStringLiteral("ssr"))->setValue(signIn.OperatorName);
    Tbjcspssxbf window(m_dm, QString(), this);
    Dialogs::execModal(&window);
}

void Tbjcspssf::ToolButton6Click()
{
    ErrorRoute::guard([this] {
        ClientDataSet &appeals = *m_dm.cds_bjcspss;
        if (!appeals.isActive() || appeals.isEmpty())
            return;
        Tbjcspssxbf window(m_dm, QStringLiteral("ck"), this);
        const QString state
            = appeal::stateText(appeals.fieldByName(QStringLiteral("zt"))->asString());
        if (!state.isEmpty())
            window.setStateText(state);
        Dialogs::execModal(&window);
    });
}

void Tbjcspssf::ToolButton3Click()
{
    close();
}
