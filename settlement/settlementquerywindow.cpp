#include "settlement/settlementquerywindow.h"
#include "ui_settlementquerywindow.h"

#include "claims/claimlookups.h"
#include "core/connection/datamodule.h"
#include "core/services/exportservice.h"
#include "core/shell/rights.h"
#include "core/shell/shellstate.h"
#include "core/shell/signinstate.h"
#include "documents/statetabs.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dataset/queries.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/text/dateparse.h"
#include "platform/text/floatformat.h"
#include "platform/text/trim.h"
#include "platform/widgets/backgroundopen.h"
#include "settlement/invoicereceiptdialog.h"
#include "settlement/settlementcolumns.h"
#include "settlement/settlementdata.h"
#include "settlement/settlementdetailwindow.h"
#include "settlement/settlementdocuments.h"
#include "settlement/settlementsql.h"

#include <QCloseEvent>
#include <QScopedValueRollback>

namespace {

const char *const kTabFilters[] = { "", "状态='2'", "状态='3'", "状态='4'" };

Decimal sum(const ClientDataSet &dataSet, const char *name)
{
    return settlementdata::aggregateAmount(dataSet, QString::fromLatin1(name));
}

QString yyyymmdd(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

Tbalqueryf::Tbalqueryf(Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tbalqueryf>())
    , m_dm(dm)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setUpGrids();
    setUpConditions();
    connect(m_ui->ToolButton1, &QToolButton::clicked, this, &Tbalqueryf::ToolButton1Click);
    connect(m_ui->ToolButton2, &QToolButton::clicked, this, &Tbalqueryf::ToolButton2Click);
    connect(m_ui->ToolButton3, &QToolButton::clicked, this, &Tbalqueryf::ToolButton3Click);
    connect(m_ui->ToolButton4, &QToolButton::clicked, this, &Tbalqueryf::ToolButton4Click);
    connect(m_ui->ToolButton5, &QToolButton::clicked, this, &Tbalqueryf::ToolButton5Click);
    connect(m_ui->ToolButton6, &QToolButton::clicked, this, &Tbalqueryf::ToolButton6Click);
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tbalqueryf::PageControl1Change);
}

Tbalqueryf::~Tbalqueryf() = default;

DataGrid *Tbalqueryf::grid(int tab) const
{
    DataGrid *grids[] = { m_ui->DBGrid1, m_ui->DBGrid2, m_ui->DBGrid3, m_ui->DBGrid4 };
    return tab >= 1 && tab <= 4 ? grids[tab - 1] : nullptr;
}

void Tbalqueryf::setUpGrids()
{
    ClientDataSet *settlements = m_dm.dataSource(QStringLiteral("DS_bjcjs"));
    for (int tab = 1; tab <= 4; ++tab) {
        DataGrid *tabGrid = grid(tab);
        tabGrid->setColumns(settlementgrid::settlementColumns());
        tabGrid->setDataSet(settlements);
        tabGrid->setReadOnly(true);
        tabGrid->setCellHook(settlementgrid::settlementCellHook());
        connect(tabGrid, &DataGrid::cellDoubleClicked, this, &Tbalqueryf::ToolButton2Click);
    }
}

void Tbalqueryf::setUpConditions()
{
    m_ui->Edit1->setUpperCase(true);
    m_ui->Edit2->setUpperCase(true);
    m_ui->cbb_dy->addItems({ QStringLiteral("修理费用通知单"), QStringLiteral("修理费用清单"),
        QStringLiteral("索赔材料清单") });
    m_ui->cbb_dy->setCurrentIndex(-1);
    m_ui->cbb_cp->setEditable(true);
    m_ui->cbb_cwgs->setEditable(true);
    m_ui->cbb_cp->setFiller([this] {
        return queries::firstColumn(*m_dm.CDS_tmp, settlementsql::brandsSelect(), true);
    });
    m_ui->cbb_cwgs->setFiller([this] {
        return queries::firstColumn(*m_dm.CDS_tmp, settlementsql::attributionsSelect(), true);
    });
    for (QComboBox *box : { static_cast<QComboBox *>(m_ui->cbb_dy),
             static_cast<QComboBox *>(m_ui->cbb_cp), static_cast<QComboBox *>(m_ui->cbb_cwgs) })
        connect(box, &QComboBox::activated, m_ui->Panel1, [this] { m_ui->Panel1->setFocus(); });
}

void Tbalqueryf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tbalqueryf::FormShow()
{
    SettlementQueryOpen = QStringLiteral("1");
    const QString serverDate = signInState().ServerDate.toString();
    const QString first = serverDate.left(4) + u'-' + serverDate.mid(4, 2) + QStringLiteral("-01");
    const QString today
        = serverDate.left(4) + u'-' + serverDate.mid(4, 2) + u'-' + serverDate.mid(6, 2);
    m_ui->DateTimePicker1->setDate(StrToDateTimeYMD(first).date());
    m_ui->DateTimePicker2->setDate(StrToDateTimeYMD(today).date());
}

void Tbalqueryf::closeEvent(QCloseEvent *event)
{
    SettlementQueryOpen = QStringLiteral("0");
    event->accept();
}

void Tbalqueryf::ToolButton1Click()
{
    ErrorRoute::guard([this] { search(); });
}

void Tbalqueryf::search()
{
    m_ui->Label1->clear();
    repaint();
    WaitNotice wait(m_ui->wait_pbx, waittext::searching);
    {
        const QScopedValueRollback searching(m_searching, true);
        m_ui->PageControl1->setCurrentIndex(0);
    }
    settlementsql::SettlementConditions conditions;
    conditions.fromDate = yyyymmdd(m_ui->DateTimePicker1->date());
    conditions.toDate = yyyymmdd(m_ui->DateTimePicker2->date());
    conditions.supplierCode = signInState().SupplierCode;
    conditions.firstNumber = text::Trim(m_ui->Edit1->text());
    conditions.lastNumber = text::Trim(m_ui->Edit2->text());
    conditions.brand = text::Trim(m_ui->cbb_cp->currentText());
    conditions.attribution = text::Trim(m_ui->cbb_cwgs->currentText());
    const QRadioButton *types[]
        = { m_ui->RadioButton1, m_ui->RadioButton2, m_ui->RadioButton3, m_ui->RadioButton4 };
    for (int type = 0; type < 4; ++type)
        if (types[type]->isChecked())
            conditions.claimType = type;

    ClientDataSet &settlements = *m_dm.CDS_bjcjs;
    settlements.close();
    settlements.setFilter(QString());
    settlements.setFiltered(false);
    if (!reopenInBackground(settlements, settlementsql::settlementSelect(conditions), this))
        return;
    if (settlements.isEmpty())
        return;
    const Decimal total = sum(settlements, "hj");
    const Decimal material = sum(settlements, "clfhj");
    m_ui->Label1->setText(
        QStringLiteral("共检索到【%1】条结算信息，材料费【%2】元，修理费【%3】元，"
                       "合计金额【%4】元！")
            .arg(settlements.recordCount())
            .arg(text::formatGeneral(material), text::formatGeneral(total - material),
                text::formatGeneral(total)));
}

void Tbalqueryf::PageControl1Change()
{
    if (m_searching)
        return;
    ErrorRoute::guard([this] {
        ClientDataSet &settlements = *m_dm.CDS_bjcjs;
        if (!settlements.isActive())
            return;
        const int tab = qBound(0, m_ui->PageControl1->currentIndex(), 3);
        if (tab == 0) {
            settlements.setFiltered(false);
            settlements.setFilter(QString());
            settlements.refresh();
        } else {
            settlements.setFilter(tabEntry(kTabFilters, tab));
            settlements.setFiltered(true);
        }
        m_ui->Label1->setText(settlements.isEmpty()
                ? QString()
                : QStringLiteral("共检索到【%1】条结算信息，合计金额【%2】元！")
                      .arg(settlements.recordCount())
                      .arg(text::formatGeneral(sum(settlements, "hj"))));
    });
}

void Tbalqueryf::ToolButton2Click()
{
    ErrorRoute::guard([this] { openDetail(); });
}

void Tbalqueryf::openDetail()
{
    ClientDataSet &settlements = *m_dm.CDS_bjcjs;
    if (!settlements.isActive() || settlements.isEmpty()) {
        Dialogs::warning(QStringLiteral("提示"), QStringLiteral("当前没有记录！"));
        return;
    }
    const QString number = queries::fieldText(settlements, QStringLiteral("结算编号"));
    ClientDataSet &claims = *m_dm.CDS_gzd;
    claims.reopen(settlementsql::settlementClaimsSelect(number, signInState().SupplierCode));
    auto *detail = new Tbalquery2f(m_dm);
    detail->setSettlementNumber(number);
    detail->setWindowTitle(QStringLiteral("共计记录数目为：%1条！").arg(claims.recordCount()));
    detail->show();
}

void Tbalqueryf::ToolButton3Click()
{
    ErrorRoute::guard([this] { print(); });
}

void Tbalqueryf::print()
{
    if (!checkOperatorRight(9))
        return;
    ClientDataSet &settlements = *m_dm.CDS_bjcjs;
    if (!settlements.isActive())
        return;
    if (settlements.isEmpty()) {
        Dialogs::warning(QStringLiteral("警告"), QStringLiteral("当前没有记录！"));
        return;
    }
    if (m_ui->cbb_dy->currentIndex() < 0) {
        Dialogs::information(QStringLiteral("提示"), QStringLiteral("请选择您要打印的单据！"));
        return;
    }
    printSettlementDocument(m_dm, text::Trim(m_ui->cbb_dy->currentText()), this);
}

void Tbalqueryf::ToolButton4Click()
{
    ErrorRoute::guard([this] {
        if (!checkOperatorRight(8))
            return;
        ClientDataSet &settlements = *m_dm.CDS_bjcjs;
        if (!settlements.isActive() || settlements.isEmpty())
            return;
        ExportDataSetToFile(QStringLiteral("结算查询表"), &settlements, m_ui->DBGrid1);
    });
}

void Tbalqueryf::ToolButton5Click()
{
    ErrorRoute::guard([this] { receiveInvoices(); });
}

void Tbalqueryf::receiveInvoices()
{
    ClientDataSet &settlements = *m_dm.CDS_bjcjs;
    if (!settlements.isActive() || settlements.isEmpty())
        return;
    if (queries::fieldText(settlements, QStringLiteral("状态")) < QStringLiteral("3"))
        return;
    ClientDataSet &invoices = *m_dm.cds_jsfp;
    invoices.reopen(
        settlementsql::invoicesSelect(queries::fieldText(settlements, QStringLiteral("结算编号"))));
    if (invoices.isEmpty()) {
        Dialogs::warning(QStringLiteral("提示"), QStringLiteral("没有找到该结算单的发票信息！"));
        return;
    }
    Tspspclf dialog(m_dm, this);
    Dialogs::execModal(&dialog);
}

void Tbalqueryf::ToolButton6Click()
{
    close();
}
