#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "core/signin/supplierinfo.h"
#include "tests/support/testserver.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datalineedit.h"
#include "platform/widgets/datamemo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

const char *const kFixedFields[] = { "bjzzcdm", "bjzzcmc", "bjzzcjc", "fhts" };
const char *const kEditableFields[] = { "dz", "yzbm", "dh", "czhm", "lxr", "email", "http", "sh",
    "swzcdz", "swzcdh", "khyh", "zh", "memo" };

bool isReadOnly(QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit->isReadOnly();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(editor))
        return memo->isReadOnly();
    ADD_FAILURE() << "no editor";
    return false;
}

QColor background(QWidget *editor)
{
    return editor->palette().color(QPalette::Base);
}

} // namespace

// Supplier 100856 of the demo data signed in, its record in the data module's cds_bjcxx.
class SupplierInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.connect(m_dm.SocketConnection1);
        signInState() = SignInState();
        signInState().SupplierCode = QStringLiteral("100856");
        m_window = std::make_unique<Tbjcxxf>(m_dm);
        m_window->show();
    }

    void TearDown() override { signInState() = SignInState(); }

    QString stored(const char *field)
    {
        return m_server
            .query(QStringLiteral("select %1 from bjzzc where bjzzcdm = '100856'")
                       .arg(QLatin1String(field)))
            .rows.first()
            .values.value(0)
            .toString();
    }

    QWidget *editor(const char *field) { return m_window->editorOf(QString::fromLatin1(field)); }

    // Replaces the editor's text as the operator would: select all, then type.
    void retype(const char *field, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(editor(field));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(edit, &press);
    }

    TestServer m_server { true };
    Tdm m_dm;
    std::unique_ptr<Tbjcxxf> m_window;
};

TEST_F(SupplierInfoTest, ShowsTheRecordReadOnlyAndEditOpensAllButTheFixedFields)
{
    EXPECT_EQ(m_window->windowTitle(), u8("单位信息"));
    EXPECT_EQ(
        qobject_cast<QLineEdit *>(editor("bjzzcmc"))->text(), u8("山东华锐汽车制动系统有限公司"));
    EXPECT_FALSE(m_window->SaveButton->isEnabled());
    for (const char *field : kEditableFields)
        EXPECT_TRUE(isReadOnly(editor(field))) << field;

    m_window->EditButton->click();
    EXPECT_EQ(m_dm.cds_bjcxx->state(), DataSetState::Edit);
    EXPECT_TRUE(m_window->SaveButton->isEnabled());
    EXPECT_FALSE(m_window->EditButton->isEnabled());
    for (const char *field : kFixedFields) {
        EXPECT_TRUE(isReadOnly(editor(field))) << field;
        EXPECT_EQ(background(editor(field)), QColor(192, 192, 192)) << field;
    }
    for (const char *field : kEditableFields) {
        EXPECT_FALSE(isReadOnly(editor(field))) << field;
        EXPECT_EQ(background(editor(field)), QColor(Qt::white)) << field;
    }
    retype("bjzzcmc", u8("别的公司"));
    EXPECT_EQ(m_dm.cds_bjcxx->fieldByName(QStringLiteral("bjzzcmc"))->asString(),
        u8("山东华锐汽车制动系统有限公司"));
}

TEST_F(SupplierInfoTest, SaveAppliesTheChangeAndLocksTheEditorsAgain)
{
    m_window->EditButton->click();
    retype("dz", u8("山东省潍坊市奎文区东风街1号"));
    DialogScript dialogs;
    dialogs.expectMessage()
        .withTitle(u8("信息"))
        .withText(u8("部件厂信息保存成功！"))
        .withIcon(DialogIcon::Information);
    m_window->SaveButton->click();

    EXPECT_EQ(stored("dz"), u8("山东省潍坊市奎文区东风街1号"));
    EXPECT_EQ(stored("dh"), QStringLiteral("0536-8856201"));
    EXPECT_EQ(m_dm.cds_bjcxx->changeCount(), 0);
    EXPECT_TRUE(isReadOnly(editor("dz")));
    EXPECT_TRUE(m_window->EditButton->isEnabled());
    EXPECT_FALSE(m_window->SaveButton->isEnabled());
}

TEST_F(SupplierInfoTest, ARefusedSaveStaysEditableUntilTheOperatorDiscardsIt)
{
    m_window->EditButton->click();
    retype("dh", QStringLiteral("0536-1111111"));
    // Someone else changed the telephone meanwhile: the update finds no row.
    m_server.execute(
        QStringLiteral("update bjzzc set dh = '0536-2222222' where bjzzcdm = '100856'"));
    {
        DialogScript dialogs;
        dialogs.expectMessage()
            .withTitle(u8("信息"))
            .withText(u8("    部件厂信息保存失败！    "))
            .withIcon(DialogIcon::Warning);
        m_window->SaveButton->click();
    }
    EXPECT_EQ(m_dm.cds_bjcxx->state(), DataSetState::Edit);
    EXPECT_FALSE(isReadOnly(editor("dh")));
    EXPECT_TRUE(m_window->SaveButton->isEnabled());
    {
        // Saving again sends the change again rather than dropping it as a success.
        DialogScript dialogs;
        dialogs.expectMessage().withText(u8("    部件厂信息保存失败！    "));
        m_window->SaveButton->click();
    }
    {
        DialogScript dialogs;
        dialogs.expectMessage(DialogButton::Yes)
            .withTitle(u8("警告"))
            .withText(u8("你已对此记录做了一些修改，要放弃修改吗？"))
            .withIcon(DialogIcon::Question);
        m_window->CloseButton->click();
    }
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_dm.cds_bjcxx->state(), DataSetState::Browse);
    EXPECT_EQ(m_dm.cds_bjcxx->changeCount(), 0);
    EXPECT_EQ(stored("dh"), QStringLiteral("0536-2222222"));
}

TEST_F(SupplierInfoTest, ClosingWhileEditingAsksEvenWithoutChanges)
{
    struct Case
    {
        bool edit;
        DialogButton answer; // NoButton: no question
        bool closes;
    };
    const Case cases[] = {
        { false, DialogButton::NoButton, true },
        { true, DialogButton::No, false },
        { true, DialogButton::Yes, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        m_window->show();
        if (c.edit && m_dm.cds_bjcxx->state() == DataSetState::Browse)
            m_window->EditButton->click();
        DialogScript dialogs;
        if (c.answer != DialogButton::NoButton)
            dialogs.expectMessage(c.answer).withText(
                u8("你已对此记录做了一些修改，要放弃修改吗？"));
        m_window->CloseButton->click();
        EXPECT_EQ(m_window->isVisible(), !c.closes);
        EXPECT_EQ(m_dm.cds_bjcxx->state(), c.closes ? DataSetState::Browse : DataSetState::Edit);
    }
}
