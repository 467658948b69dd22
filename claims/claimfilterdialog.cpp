#include "claims/claimfilterdialog.h"
#include "ui_claimfilterdialog.h"

#include "claims/claimlookups.h"
#include "claims/claimquerysql.h"
#include "claims/claimquerystate.h"
#include "claims/fieldchains.h"
#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/backgroundopen.h"
#include "platform/widgets/waitarea.h"

#include <QDate>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace {

const QString kDateHint
    = QStringLiteral("日期格式必须填满下划线，对于月，日没有十位数的以0代替，否则视为无效输入！");
const QString kClearHint = QStringLiteral("双击清空");

} // namespace

Tspfilterf::Tspfilterf(QWidget *queryWindow)
    : QDialog(queryWindow, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_ui(std::make_unique<Ui::Tspfilterf>())
    , m_queryWindow(queryWindow)
    , m_fields(new FieldChains(this))
{
    m_ui->setupUi(this);
    setUpInputs();
    setUpLists();
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Tspfilterf::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tspfilterf::BitBtn2Click);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Tspfilterf::~Tspfilterf() = default;

void Tspfilterf::setUpInputs()
{
    Ui::Tspfilterf &ui = *m_ui;
    ui.Edit8->setText(QStringLiteral("30"));
    ui.Edit8->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui.Edit8));

    for (MaskedLineEdit *date : { ui.MaskEdit1, ui.MaskEdit2, ui.MaskEdit3, ui.MaskEdit4,
             ui.MaskEdit5, ui.MaskEdit6, ui.MaskEdit7, ui.MaskEdit8 }) {
        date->setEditMask(claimlookups::kDateMask);
        date->setToolTip(kDateHint);
    }
    for (InputLineEdit *upper : { ui.Edit5, ui.Edit6, ui.Edit7, ui.Edit9, ui.Edit10, ui.XT_EDT,
             ui.ZXT_EDT, ui.GZYYDM1_EDT, ui.GZBWDM_EDT })
        upper->setUpperCase(true);
    for (QWidget *cleared : std::initializer_list<QWidget *> { ui.ComboBox5, ui.Edit3, ui.Edit4,
             ui.Edit1, ui.Edit2, ui.Edit7, ui.ComboBox3, ui.ComboBox1, ui.ComboBox4 })
        cleared->setToolTip(kClearHint);
    ui.Edit5->setToolTip(QStringLiteral("结算编号格式为：XX-XX-XXX"));
    ui.Edit6->setToolTip(QStringLiteral("结算编号格式为：XX-XX-XXX"));
    ui.Edit9->setToolTip(QStringLiteral("允许输入部分，双击清空"));

    // The from-fields copy every change into their 至 field.
    const std::pair<QLineEdit *, QLineEdit *> ranges[] = {
        { ui.Edit3, ui.Edit4 },
        { ui.MaskEdit1, ui.MaskEdit2 },
        { ui.MaskEdit3, ui.MaskEdit4 },
        { ui.MaskEdit5, ui.MaskEdit6 },
        { ui.MaskEdit7, ui.MaskEdit8 },
        { ui.Edit1, ui.Edit2 },
        { ui.Edit5, ui.Edit6 },
    };
    for (const auto &[from, to] : ranges) {
        QLineEdit *target = to;
        connect(from, &QLineEdit::textChanged, target,
            [target](const QString &text) { target->setText(text); });
    }

    chain(ui.Edit3, ui.Edit4);
    chain(ui.Edit4, ui.MaskEdit4);
    chain(ui.MaskEdit1, ui.MaskEdit2);
    chain(ui.MaskEdit2, ui.MaskEdit3);
    chain(ui.MaskEdit3, ui.MaskEdit4);
    chain(ui.MaskEdit4, ui.MaskEdit5);
    chain(ui.MaskEdit5, ui.MaskEdit6);
    chain(ui.MaskEdit6, ui.Edit1);
    chain(ui.MaskEdit7, ui.MaskEdit6);
    chain(ui.MaskEdit8, ui.Edit1);
    chain(ui.Edit1, ui.Edit2);
    chain(ui.Edit2, ui.Edit5);
    chain(ui.Edit5, ui.Edit6);
    chain(ui.Edit6, ui.Edit7);
    chain(ui.Edit7, ui.ComboBox3);
    chain(ui.ComboBox3, ui.ComboBox1);
    chain(ui.ComboBox1, ui.ComboBox4);
    chain(ui.ComboBox4, ui.ComboBox5);
    chain(ui.Edit9, ui.ComboBox3);
    chain(ui.Edit10, ui.ComboBox3);

    const std::pair<QWidget *, QLineEdit *> clears[] = {
        { ui.ComboBox5, ui.ComboBox5->lineEdit() },
        { ui.Edit3, ui.Edit3 },
        { ui.Edit4, ui.Edit4 },
        { ui.MaskEdit1, ui.MaskEdit1 },
        { ui.MaskEdit2, ui.MaskEdit2 },
        { ui.MaskEdit3, ui.MaskEdit3 },
        { ui.MaskEdit4, ui.MaskEdit4 },
        { ui.MaskEdit5, ui.MaskEdit5 },
        { ui.MaskEdit6, ui.MaskEdit6 },
        { ui.MaskEdit7, ui.MaskEdit7 },
        { ui.MaskEdit8, ui.MaskEdit8 },
        { ui.Edit1, ui.Edit1 },
        { ui.Edit2, ui.Edit2 },
        { ui.Edit5, ui.Edit5 },
        { ui.Edit6, ui.Edit6 },
        { ui.Edit7, ui.Edit7 },
        { ui.ComboBox3, ui.ComboBox3->lineEdit() },
        { ui.ComboBox1, ui.ComboBox1->lineEdit() },
        { ui.ComboBox4, ui.ComboBox4->lineEdit() },
        { ui.Edit9, ui.Edit9 },
        { ui.Edit10, ui.Edit10 },
    };
    for (const auto &[source, target] : clears)
        clearsOnDoubleClick(source, target);

    // A click into a claim-number field starts it with the year.
    for (QLineEdit *number : { ui.Edit3, ui.Edit4 })
        m_fields->fillsOnClick(number, [this] { return m_yearText; });
}

void Tspfilterf::setUpLists()
{
    Ui::Tspfilterf &ui = *m_ui;
    auto supplier = [] { return signInState().SupplierCode; };
    using claimlookups::listThroughSqdh;
    ui.ComboBox5->setFiller(
        listThroughSqdh([supplier] { return claimlookups::partNumbersSql(supplier()); }));
    ui.ComboBox3->setFiller(listThroughSqdh([] { return claimlookups::provincesSql(); }));
    ui.ComboBox1->setFiller(listThroughSqdh([] { return claimlookups::faultCategoriesSql(); }));
    ui.ComboBox4->setFiller(
        listThroughSqdh([supplier] { return claimlookups::seriesSql(supplier()); }));
    ui.cbb_cp->setFiller(claimlookups::listThroughCommand(claimlookups::makesSql(), true));
    ui.cbb_cwgs->setFiller(
        claimlookups::listThroughCommand(claimlookups::financeAttributionsSql(), true));

    for (QComboBox *list : std::initializer_list<QComboBox *> { ui.ComboBox1, ui.ComboBox2,
             ui.ComboBox3, ui.ComboBox4, ui.ComboBox5, ui.cbb_cp, ui.cbb_cwgs }) {
        connect(list, &QComboBox::activated, this, [this] { m_ui->BitBtn1->setFocus(); });
    }
    ui.ComboBox2->setCurrentIndex(-1);
    ui.ComboBox2->setEditText(QString());
}

void Tspfilterf::chain(QWidget *from, QWidget *to)
{
    m_fields->chain(from, to);
}

void Tspfilterf::clearsOnDoubleClick(QWidget *source, QLineEdit *target)
{
    m_fields->clearsOnDoubleClick(source, target);
}

void Tspfilterf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tspfilterf::FormShow()
{
    m_yearText = QString::number(QDate::currentDate().year()).rightJustified(4, u'0');
}

ClaimFilterInput Tspfilterf::input() const
{
    const Ui::Tspfilterf &ui = *m_ui;
    ClaimFilterInput in;
    in.recentDays = ui.Edit8->text();
    in.partNumber = ui.ComboBox5->currentText();
    in.claimNumberFrom = ui.Edit3->text();
    in.claimNumberTo = ui.Edit4->text();
    in.productionFrom = ui.MaskEdit1->editText();
    in.productionTo = ui.MaskEdit2->editText();
    in.repairFrom = ui.MaskEdit3->editText();
    in.repairTo = ui.MaskEdit4->editText();
    in.saleFrom = ui.MaskEdit5->editText();
    in.saleTo = ui.MaskEdit6->editText();
    in.reviewFrom = ui.MaskEdit7->editText();
    in.reviewTo = ui.MaskEdit8->editText();
    in.mileageFrom = ui.Edit1->text();
    in.mileageTo = ui.Edit2->text();
    in.settlementFrom = ui.Edit5->text();
    in.settlementTo = ui.Edit6->text();
    in.station = ui.Edit7->text();
    in.region = ui.ComboBox3->currentText();
    in.faultCategory = ui.ComboBox1->currentText();
    in.series = ui.ComboBox4->currentText();
    in.claimType = ui.ComboBox2->currentText();
    in.engineNumber = ui.Edit9->text();
    in.damagedPart = ui.Edit10->text();
    in.serviceActivity = ui.fwhd->isChecked();
    in.system = ui.XT_EDT->text();
    in.subsystem = ui.ZXT_EDT->text();
    in.faultCause = ui.GZYYDM1_EDT->text();
    in.faultPosition = ui.GZBWDM_EDT->text();
    in.make = ui.cbb_cp->currentText();
    in.financeAttribution = ui.cbb_cwgs->currentText();
    return in;
}

void Tspfilterf::BitBtn1Click()
{
    try {
        ClaimQueryCondition.clear();
        ClaimQueryExtraTables.clear();

        ClaimConditionSources sources;
        sources.serverDate = signInState().ServerDate.toString();
        sources.serviceActivityPrefix = [] {
            return claimlookups::parameterValue(
                *claimlookups::dataModule().CDS_tmp, QStringLiteral("12"));
        };
        sources.lowestState = [] {
            return claimlookups::parameterValue(
                *claimlookups::dataModule().CDS_tmp, QStringLiteral("31"));
        };
        sources.askCorrectDate = [](const QString &kind) {
            return Dialogs::askYesNo(QStringLiteral("警告"), dateFormatQuestion(kind),
                DialogIcon::Error, DialogButton::Yes, Modality::System);
        };
        const ClaimConditions conditions = buildClaimConditions(input(), sources);
        switch (conditions.outcome) {
        case ClaimConditions::Outcome::CorrectDates:
            return;
        case ClaimConditions::Outcome::BadNumber:
            Dialogs::warning(QStringLiteral("警告"), conditions.message);
            return;
        case ClaimConditions::Outcome::Built:
            break;
        }
        runQuery(conditions);
    } catch (...) {
        // The dialog stays open for another try.
        ErrorRoute::report(std::current_exception());
    }
}

void Tspfilterf::runQuery(const ClaimConditions &conditions)
{
    ClaimQueryCondition = conditions.condition;
    ClaimQueryExtraTables = conditions.extraTables;

    QLabel *count
        = m_queryWindow ? m_queryWindow->findChild<QLabel *>(QStringLiteral("Label1")) : nullptr;
    auto *sheets
        = m_queryWindow ? m_queryWindow->findChild<QLineEdit *>(QStringLiteral("Edit2")) : nullptr;
    auto *waitBox = m_queryWindow ? m_queryWindow->findChild<WaitArea *>(QStringLiteral("wait_pbx"))
                                  : nullptr;
    if (count)
        count->clear();
    if (m_queryWindow)
        m_queryWindow->repaint();

    ClientDataSet &claims = *claimlookups::dataModule().CDS_spcx;
    {
        WaitNotice notice(waitBox, waittext::searching);
        if (!reopenInBackground(claims,
                claimsql::claimSelect(ClaimQueryCondition, signInState().SupplierCode), this))
            return;
    }
    const int rows = claims.recordCount();
    if (count)
        count->setText(QStringLiteral("共检索到【%1】条索赔信息！").arg(rows));
    if (sheets)
        sheets->setText(QString::number(rows));
    accept();
}

void Tspfilterf::BitBtn2Click()
{
    ClaimQueryCondition.clear();
    ClaimQueryExtraTables.clear();
    reject();
}
