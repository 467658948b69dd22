#include "core/signin/operatoreditor.h"

#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/signin/operatorcode.h"
#include "core/signin/passwordscramble.h"
#include "core/signin/signinstate.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/text/trim.h"
#include "platform/widgets/datacombobox.h"
#include "platform/widgets/datalineedit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <array>

quint8 OperatorEditMode = 0;

namespace {

// Check box n shows and sets rights position n.
const std::array<const char *, kRightsCheckBoxCount> kRightCaptions { "系统管理", "订单管理",
    "结算查询", "索赔查询", "索赔分析", "索赔申请", "技术援助", "市场质量", "数据导出", "报表打印",
    "维修案例", "公告浏览", "往来帐查询", "采购员查询", "采购员维护", "提前返件", "分责工单" };

void info(const QString &text)
{
    Dialogs::information(QStringLiteral("信息"), text);
}

} // namespace

Tsysmanag2::Tsysmanag2(Tdm &dm, const QString &initialPassword, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_initialPassword(initialPassword)
{
    setObjectName(QStringLiteral("sysmanag2"));
    setWindowTitle(QStringLiteral("人员管理"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);

    auto *fields = new QFormLayout;
    layout->addLayout(fields);
    DBEdit3 = new DataLineEdit(this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->bind(dm.CDS_czgl, QStringLiteral("czymc"));
    fields->addRow(QStringLiteral("操作员名称"), DBEdit3);
    dbcbbczyzw = new DataComboBox(this);
    dbcbbczyzw->setObjectName(QStringLiteral("dbcbbczyzw"));
    dbcbbczyzw->setEditable(true);
    dbcbbczyzw->bind(dm.CDS_czgl, QStringLiteral("czyzw"));
    dbcbbczyzw->setFiller([this] { return m_duties; });
    fields->addRow(QStringLiteral("操作员职务"), dbcbbczyzw);
    DBEdit1 = new DataLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(dm.CDS_czgl, QStringLiteral("czygh"));
    fields->addRow(QStringLiteral("工位号"), DBEdit1);

    auto *panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setToolTip(QStringLiteral("选择该操作员的权限"));
    auto *grid = new QGridLayout(panel);
    for (int n = 0; n < kRightsCheckBoxCount; ++n) {
        m_rights[n] = new QCheckBox(QString::fromUtf8(kRightCaptions[n]), panel);
        m_rights[n]->setObjectName(QStringLiteral("qx%1").arg(n + 1));
        grid->addWidget(m_rights[n], n / 4, n % 4);
    }
    layout->addWidget(panel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn1 = new QPushButton(QStringLiteral("保存"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setToolTip(QStringLiteral("将修改数据保存到数据库中"));
    btn1->setAutoDefault(false);
    btn3 = new QPushButton(QStringLiteral(" 退出 "), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn3->setAutoDefault(false);
    buttons->addWidget(btn1);
    buttons->addWidget(btn3);
    layout->addLayout(buttons);

    connect(btn1, &QPushButton::clicked, this, &Tsysmanag2::btn1Click);
    connect(btn3, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsysmanag2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    try {
        FormShow();
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tsysmanag2::FormShow()
{
    ClientDataSet *operators = m_dm.CDS_czgl;
    m_rightsSlots = rightsSlotsOf(operators->fieldByName(QStringLiteral("czyqx"))->asString());
    for (int n = 0; n < kRightsCheckBoxCount; ++n)
        m_rights[n]->setChecked(m_rightsSlots[n] == QLatin1String("1"));

    ClientDataSet *tmp = m_dm.CDS_tmp;
    tmp->close();
    tmp->setCommandText(QStringLiteral("select distinct czyzw from czybjc where bjzzcdm=")
        + datamodule::sqlQuoted(signInState().SupplierCode) + QStringLiteral(" and czyzw<>''"));
    tmp->open();
    m_duties.clear();
    for (tmp->first(); !tmp->eof(); tmp->next())
        m_duties.append(tmp->fieldByName(QStringLiteral("czyzw"))->asString());
    tmp->close();

    DBEdit3->setFocus();
    if (operators->state() == DataSetState::Browse)
        operators->edit();
}

void Tsysmanag2::assignNewOperator()
{
    ClientDataSet *codes = m_dm.CDS_czybh;
    codes->close();
    codes->setCommandText(largestOperatorCodeSql());
    codes->open();
    const QString code = nextOperatorCode(
        codes->isEmpty() ? QVariant() : codes->fieldByName(QStringLiteral("bh"))->value());
    codes->close();
    QString date;
    QString time;
    m_dm.getdatetime(date, time);

    ClientDataSet *operators = m_dm.CDS_czgl;
    if (operators->state() == DataSetState::Browse)
        operators->edit();
    operators->fieldByName(QStringLiteral("czydm"))->setValue(code);
    operators->fieldByName(QStringLiteral("rq"))->setValue(date);
    operators->fieldByName(QStringLiteral("czymm"))
        ->setValue(ScramblePassword(m_initialPassword, code));
}

void Tsysmanag2::btn1Click()
{
    for (int n = 0; n < kRightsCheckBoxCount; ++n)
        m_rightsSlots[n] = m_rights[n]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString rights = rightsStringOf(m_rightsSlots);
    if (text::Trim(DBEdit3->text()).isEmpty()) {
        info(QStringLiteral("操作员名称不可为空！"));
        return;
    }
    ClientDataSet *operators = m_dm.CDS_czgl;
    bool saved = false;
    try {
        if (OperatorEditMode == 1)
            assignNewOperator();
        if (operators->state() == DataSetState::Browse)
            operators->edit();
        operators->fieldByName(QStringLiteral("czyqx"))->setValue(rights);
        operators->post();
        // Saving again is the operator's retry of the change the server refused before.
        if (operators->isRejected())
            operators->retryRejected();
        if (operators->applyUpdates(0) == 0) {
            info(QStringLiteral("数据保存成功！"));
            saved = true;
        } else {
            info(QStringLiteral("操作员代码已经存在,数据保存失败！"));
        }
    } catch (...) {
        info(QStringLiteral("信息保存失败！") + QLatin1Char('\n')
            + ErrorRoute::messageOf(std::current_exception()));
    }
    if (saved)
        accept();
    try {
        operators->refresh();
    } catch (...) {
        // A refresh is refused while a refused change waits for the operator: nothing lost.
    }
}

void Tsysmanag2::done(int result)
{
    ClientDataSet *operators = m_dm.CDS_czgl;
    if (operators->state() == DataSetState::Edit || operators->state() == DataSetState::Insert)
        operators->cancel();
    // A save the server refused must not travel with a later apply.
    operators->revertRejected();
    // A save that failed on its way to the server leaves its change unrejected.
    if (operators->isActive() && !operators->isEmpty()
        && operators->updateStatus() != RowState::Unchanged)
        operators->revertRecord();
    QDialog::done(result);
}
