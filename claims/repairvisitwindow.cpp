#include "claims/repairvisitwindow.h"
#include "core/connection/datamodulefields.h"
#include "ui_repairvisitwindow.h"

#include "claims/claimquerysql.h"
#include "claims/repairarchive.h"
#include "core/connection/datamodule.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/datagrid.h"

namespace {

// The fields filled straight from the visit's columns of the same name.
const char *const kVisitFields[] = { "fwzh", "fwzjc", "jdy", "wtsh", "yhmc", "xh", "dph", "jcrq",
    "jcsj", "xslc", "ccrq", "ccsj", "je" };

QString columnText(const ClientDataSet &dataSet, const QString &name)
{
    const Field *field = dataSet.findField(name);
    return field ? field->displayText() : QString();
}

// The property and remark codes show as their texts.
void showCodeTexts(const CellContext &cell, CellLook &look)
{
    if (!cell.field)
        return;
    const QString name = cell.field->name();
    if (name.compare(QLatin1String("xz"), Qt::CaseInsensitive) == 0)
        look.text = visitPropertyText(cell.string(name));
    else if (name.compare(QLatin1String("bz"), Qt::CaseInsensitive) == 0)
        look.text = materialRemarkText(cell.string(name));
}

} // namespace

TForm_wxd::TForm_wxd(Tdm &dm, ClientDataSet &visits, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TForm_wxd>())
    , m_visits(visits)
    , m_items(QStringLiteral("cds_wxdgs"))
    , m_materials(QStringLiteral("cds_wxdcl"))
{
    m_ui->setupUi(this);
    for (ClientDataSet *dataSet : { &m_items, &m_materials }) {
        dataSet->setConnection(&dm.SocketConnection1);
        dataSet->setProviderName(QStringLiteral("DSP_tmp"));
    }
    m_ui->itemsGrid->setDataSet(&m_items);
    m_ui->itemsGrid->setColumns(visitItemColumns());
    m_ui->materialsGrid->setDataSet(&m_materials);
    m_ui->materialsGrid->setColumns(visitMaterialColumns());
    for (DataGrid *grid : { m_ui->itemsGrid, m_ui->materialsGrid }) {
        grid->setReadOnly(true);
        grid->setRowSelect(true);
        grid->setCellHook(showCodeTexts);
    }
    connect(m_ui->priorButton, &QPushButton::clicked, this, &TForm_wxd::PriorClick);
    connect(m_ui->nextButton, &QPushButton::clicked, this, &TForm_wxd::NextClick);
    connect(m_ui->exitButton, &QPushButton::clicked, this, &QDialog::close);
}

TForm_wxd::~TForm_wxd() = default;

QLineEdit *TForm_wxd::fieldEdit(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QPushButton *TForm_wxd::priorButton() const
{
    return m_ui->priorButton;
}

QPushButton *TForm_wxd::nextButton() const
{
    return m_ui->nextButton;
}

QPushButton *TForm_wxd::exitButton() const
{
    return m_ui->exitButton;
}

DataGrid *TForm_wxd::itemsGrid() const
{
    return m_ui->itemsGrid;
}

DataGrid *TForm_wxd::materialsGrid() const
{
    return m_ui->materialsGrid;
}

void TForm_wxd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ErrorRoute::guard([&] { FormShow(); });
}

void TForm_wxd::FormShow()
{
    const bool any = m_visits.isActive() && !m_visits.isEmpty();
    const int position = any ? m_visits.recNo() : 0;
    m_ui->priorButton->setEnabled(any && position > 1);
    m_ui->nextButton->setEnabled(any && position < m_visits.recordCount());

    for (const char *name : kVisitFields) {
        const QString field = QString::fromLatin1(name);
        fieldEdit(field)->setText(any ? columnText(m_visits, field) : QString());
    }
    m_ui->xllb->setText(any ? repairClassText(columnText(m_visits, QStringLiteral("xllb_dm")),
                            columnText(m_visits, QStringLiteral("wtsh")))
                            : QString());

    m_items.close();
    m_materials.close();
    if (!any)
        return;
    const QString visit
        = datamodule::sqlQuoted(m_visits.fieldByName(QStringLiteral("zyh"))->asString());
    m_items.setCommandText(QStringLiteral("select * from view_wxdgs where zyh=") + visit
        + QStringLiteral(" order by bh"));
    m_items.open();
    m_materials.setCommandText(QStringLiteral("select * from view_wxdcl where zyh=") + visit
        + QStringLiteral(" order by bh"));
    m_materials.open();
}

void TForm_wxd::PriorClick()
{
    step(-1);
}

void TForm_wxd::NextClick()
{
    step(1);
}

void TForm_wxd::step(int distance)
{
    try {
        m_visits.moveBy(distance);
        FormShow();
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}
