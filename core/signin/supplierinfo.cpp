#include "core/signin/supplierinfo.h"

#include "core/connection/datamodule.h"
#include "core/connection/datamodulefields.h"
#include "core/signin/signinstate.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/widgets/datacombobox.h"
#include "platform/widgets/datalineedit.h"
#include "platform/widgets/datamemo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

struct SupplierField
{
    const char *label;
    const char *field;
    bool editable;
};

const std::array<SupplierField, 17> kSupplierFields { {
    { "部件厂代码", "bjzzcdm", false },
    { "部件厂名称", "bjzzcmc", false },
    { "部件厂简称", "bjzzcjc", false },
    { "发货天数", "fhts", false },
    { "地址", "dz", true },
    { "邮编", "yzbm", true },
    { "电话", "dh", true },
    { "传真", "czhm", true },
    { "联系人", "lxr", true },
    { "电子信箱", "email", true },
    { "网址", "http", true },
    { "纳税人识别号", "sh", true },
    { "税务注册地址", "swzcdz", true },
    { "税务注册电话", "swzcdh", true },
    { "开户银行", "khyh", true },
    { "开户帐号", "zh", true },
    { "备注", "memo", true },
} };

const QColor kSilver(192, 192, 192);

QColor scrollBarGrey()
{
    return QColor(200, 200, 200);
}

void setBackground(QWidget *editor, const QColor &colour)
{
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, colour);
    editor->setPalette(palette);
}

QToolButton *toolButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

} // namespace

void SetEditorsState(QWidget *form, bool readOnly, const QColor &colour)
{
    for (DataLineEdit *edit : form->findChildren<DataLineEdit *>()) {
        edit->setReadOnly(readOnly);
        setBackground(edit, colour);
    }
    for (DataComboBox *combo : form->findChildren<DataComboBox *>()) {
        combo->setReadOnly(readOnly);
        setBackground(combo, colour);
    }
    for (DataMemo *memo : form->findChildren<DataMemo *>()) {
        memo->setReadOnly(readOnly);
        setBackground(memo, colour);
    }
}

Tbjcxxf::Tbjcxxf(Tdm &dm, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("bjcxxf"));
    setWindowTitle(QStringLiteral("单位信息"));
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    EditButton = toolButton(this, "EditButton", " 修改 ");
    SaveButton = toolButton(this, "SaveButton", "保存");
    CloseButton = toolButton(this, "CloseButton", "关闭");
    SaveButton->setEnabled(false);
    toolbar->addWidget(EditButton);
    toolbar->addWidget(SaveButton);
    toolbar->addWidget(CloseButton);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    auto *fields = new QFormLayout;
    for (const SupplierField &entry : kSupplierFields) {
        const QString field = QString::fromLatin1(entry.field);
        QWidget *editor = nullptr;
        if (field == QLatin1String("memo")) {
            auto *memo = new DataMemo(this);
            memo->bind(dm.cds_bjcxx, field);
            editor = memo;
        } else {
            auto *edit = new DataLineEdit(this);
            edit->bind(dm.cds_bjcxx, field);
            editor = edit;
        }
        editor->setObjectName(field + QStringLiteral("_edt"));
        fields->addRow(QString::fromUtf8(entry.label), editor);
    }
    layout->addLayout(fields);

    connect(EditButton, &QToolButton::clicked, this, &Tbjcxxf::EditClick);
    connect(SaveButton, &QToolButton::clicked, this, &Tbjcxxf::SaveClick);
    connect(CloseButton, &QToolButton::clicked, this, &Tbjcxxf::reject);
}

QWidget *Tbjcxxf::editorOf(const QString &fieldName) const
{
    return findChild<QWidget *>(fieldName + QStringLiteral("_edt"));
}

void Tbjcxxf::showEvent(QShowEvent *event)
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

void Tbjcxxf::FormShow()
{
    ClientDataSet *supplier = m_dm.cds_bjcxx;
    supplier->close();
    supplier->setCommandText(QStringLiteral("select * from bjzzc where bjzzcdm=")
        + datamodule::sqlQuoted(signInState().SupplierCode));
    supplier->open();
    SetEditorsState(this, true, scrollBarGrey());
}

void Tbjcxxf::EditClick()
{
    SetEditorsState(this, false, Qt::white);
    for (const SupplierField &entry : kSupplierFields)
        if (!entry.editable)
            if (auto *edit
                = qobject_cast<DataLineEdit *>(editorOf(QString::fromLatin1(entry.field)))) {
                edit->setReadOnly(true);
                setBackground(edit, kSilver);
            }
    SaveButton->setEnabled(true);
    EditButton->setEnabled(false);
    try {
        m_dm.cds_bjcxx->edit();
    } catch (...) {
        ErrorRoute::report(std::current_exception());
    }
}

void Tbjcxxf::SaveClick()
{
    ClientDataSet *supplier = m_dm.cds_bjcxx;
    try {
        if (supplier->state() == DataSetState::Edit || supplier->state() == DataSetState::Insert)
            supplier->post();
        // Saving again is the operator's retry of the change the server refused before.
        if (supplier->isRejected())
            supplier->retryRejected();
        if (supplier->applyUpdates(0) > 0) {
            Dialogs::warning(
                QStringLiteral("信息"), QStringLiteral("    部件厂信息保存失败！    "));
            supplier->edit();
            return;
        }
    } catch (...) {
        if (supplier->state() == DataSetState::Browse && supplier->isActive()
            && !supplier->isEmpty())
            supplier->edit();
        ErrorRoute::report(std::current_exception());
        return;
    }
    Dialogs::information(QStringLiteral("信息"), QStringLiteral("部件厂信息保存成功！"));
    SetEditorsState(this, true, scrollBarGrey());
    EditButton->setEnabled(true);
    SaveButton->setEnabled(false);
}

bool Tbjcxxf::mayClose()
{
    ClientDataSet *supplier = m_dm.cds_bjcxx;
    if (supplier->state() != DataSetState::Edit && supplier->state() != DataSetState::Insert)
        return true;
    if (!Dialogs::askYesNo(QStringLiteral("警告"),
            QStringLiteral("你已对此记录做了一些修改，要放弃修改吗？"), DialogIcon::Question))
        return false;
    supplier->cancel();
    // The refused change, if any, goes with the window.
    supplier->revertRejected();
    if (!supplier->isEmpty() && supplier->updateStatus() != RowState::Unchanged)
        supplier->revertRecord();
    return true;
}

void Tbjcxxf::reject()
{
    if (mayClose())
        QDialog::reject();
}
