#include "tests/core/signin/signinfixture.h"

#include "core/connection/clientconfig.h"
#include "core/signin/passwordchangedialog.h"
#include "platform/dialogs/dialogscript.h"

#include "core/signin/loginartwork.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

void expectBox(DialogScript &dialogs, const QString &title, const QString &message, DialogIcon icon)
{
    dialogs.expectMessage().withTitle(title).withText(message).withIcon(icon);
}

} // namespace

using LoginWindow = SignInFixture;

TEST_F(LoginWindow, SignsInAndFillsTheState)
{
    DialogScript dialogs;
    m_server.execute(
        QStringLiteral("update czybjc set mmcwcs = 2, mcmmcwsj = '2026-01-01 10:00:00' "
                       "where czydm = '600001'"));
    auto window = shownLogin();
    EXPECT_EQ(window->Edit2->focusWidget(), window->Edit2); // nothing remembered yet
    // Typed in lower case, shown upper case (the demo code has digits only, so try the edit).
    window->Edit2->setFocus();
    window->Edit2->insert(QStringLiteral("abc"));
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("ABC"));

    type(*window, QStringLiteral(" 100856 "), text(kOperator), QStringLiteral("Huarui#2026  "));
    window->SpeedButton1Click();

    ASSERT_TRUE(window->LoginOk);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    const SignInState &state = signInState();
    EXPECT_EQ(state.SupplierCode, QStringLiteral("100856"));
    EXPECT_EQ(state.SupplierName, text("山东华锐汽车制动系统有限公司"));
    EXPECT_EQ(state.SupplierShortName, text("华锐制动"));
    EXPECT_EQ(state.OperatorCode, QStringLiteral("600001"));
    EXPECT_EQ(state.OperatorName, text(kOperator));
    EXPECT_EQ(state.OperatorRights, QStringLiteral("11111111111111111111"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                    .match(state.LoginDate)
                    .hasMatch());
    EXPECT_FALSE(state.PcId.isEmpty());
    // The good sign-in resets the counters.
    EXPECT_EQ(column(QStringLiteral("600001"), QStringLiteral("mmcwcs")).toInt(), 0);
    EXPECT_TRUE(column(QStringLiteral("600001"), QStringLiteral("mcmmcwsj")).isNull());
    // The server recorded it.
    const DataPacket record = m_server.query(
        QStringLiteral("select czydm, bbh, pcid from bjcdlrz where bjzzcdm = '100856'"));
    ASSERT_EQ(record.rows.size(), 1);
    EXPECT_EQ(record.rows[0].values[1].toString(), QStringLiteral("1.25.0918.01"));
    EXPECT_EQ(record.rows[0].values[2].toString(), state.PcId);

    // The next start remembers the supplier and operator and waits for the password.
    const IniFile config = clientconfig::open();
    EXPECT_EQ(clientconfig::lastSupplierCode(config), QStringLiteral("100856"));
    EXPECT_EQ(clientconfig::lastOperatorName(config), text(kOperator));
    auto next = shownLogin();
    EXPECT_EQ(next->Edit2->text(), QStringLiteral("100856"));
    EXPECT_EQ(next->ComboBox1->currentText(), text(kOperator));
    EXPECT_TRUE(next->Edit1->text().isEmpty());
    EXPECT_EQ(next->focusWidget(), next->Edit1);
    EXPECT_FALSE(next->LoginOk);
}

TEST_F(LoginWindow, RefusesSuppliersItCannotSignIn)
{
    m_server.execute(
        QStringLiteral("insert into bjzzc (bjzzcdm, bjzzcmc, bjzzcjc, zt, qybz) values "
                       "('200001', '停用配套厂', '停用', '0', '1'), ('200002', '未开通配套厂', "
                       "'未开通', '1', '0'), "
                       "('200003', '空标志配套厂', '', '1', '')"));
    const QString missing = text("此配套厂代码不存在！");
    const QString unopened = text("贵公司帐户还未开通，请您与澄岭公司联系！");
    const struct
    {
        const char *code;
        QString message;
    } cases[] = {
        { "999999", missing },
        { "200001", missing }, // present but not active
        { "200002", unopened }, // active but not opened
        { "200003", unopened },
        { "100856' or '1'='1", missing }, // quotes stay inside the literal
        { "10085%", missing }, // no pattern
        { "华锐", missing },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        DialogScript dialogs;
        expectBox(dialogs, text("警告"), c.message, DialogIcon::Warning);
        auto window = shownLogin();
        type(*window, text(c.code), text(kOperator), text(kPassword));
        window->SpeedButton1Click();
        EXPECT_FALSE(window->LoginOk);
        EXPECT_EQ(window->focusWidget(), window->Edit2);
        EXPECT_EQ(window->loginAttempts(), 0);
    }
}

TEST_F(LoginWindow, AsksForWhatIsMissing)
{
    const QString both = text("请输入配套厂代码和用户名！");
    const QString password = text("请输入密码！");
    const struct
    {
        const char *code;
        const char *name;
        const char *password;
        QString message;
        bool focusPassword;
    } cases[] = {
        { "", kOperator, kPassword, both, false },
        { "100856", "  ", kPassword, both, false },
        { "100856", kOperator, "", password, true },
        { "100856", kOperator, "   ", password, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.name + "/" + c.password);
        DialogScript dialogs;
        expectBox(dialogs, text("提示"), c.message, DialogIcon::Information);
        auto window = shownLogin();
        type(*window, text(c.code), text(c.name), text(c.password));
        window->SpeedButton1Click();
        EXPECT_FALSE(window->LoginOk);
        EXPECT_EQ(window->focusWidget(),
            c.focusPassword ? static_cast<QWidget *>(window->Edit1) : window->Edit2);
    }
}

TEST_F(LoginWindow, UnknownOperatorAndWrongPasswordCountAttempts)
{
    DialogScript dialogs;
    auto window = shownLogin();

    expectBox(dialogs, text("提示"), text("此用户名不存在！"), DialogIcon::Warning);
    type(*window, QStringLiteral("100856"), text("周敏"), text(kPassword)); // another supplier's
    window->SpeedButton1Click();
    EXPECT_TRUE(window->ComboBox1->currentText().isEmpty());
    EXPECT_EQ(window->focusWidget(), window->ComboBox1);
    EXPECT_EQ(window->loginAttempts(), 1);

    expectBox(dialogs, text("提示"), text("密码错误，请重输！"), DialogIcon::Warning);
    type(*window, QStringLiteral("100856"), text(kOperator), QStringLiteral("huarui#2026"));
    window->SpeedButton1Click();
    EXPECT_TRUE(window->Edit1->text().isEmpty());
    EXPECT_EQ(window->focusWidget(), window->Edit1);
    EXPECT_EQ(window->loginAttempts(), 2);
    EXPECT_EQ(column(QStringLiteral("600001"), QStringLiteral("mmcwcs")).toInt(), 1);
    const QString first = column(QStringLiteral("600001"), QStringLiteral("scmmcwsj")).toString();
    EXPECT_EQ(first.size(), 19);
    EXPECT_EQ(column(QStringLiteral("600001"), QStringLiteral("mcmmcwsj")).toString().size(), 19);

    // A disabled operator with a valid password is refused as unknown.
    setPassword(QStringLiteral("600004"), QStringLiteral("Zhaomin*2026"));
    expectBox(dialogs, text("提示"), text("此用户名不存在！"), DialogIcon::Warning);
    type(*window, QStringLiteral("100856"), text("赵敏"), QStringLiteral("Zhaomin*2026"));
    window->SpeedButton1Click();
    EXPECT_FALSE(window->LoginOk);
    EXPECT_EQ(window->loginAttempts(), 3);

    // Changing the supplier code uses that supplier's operators.
    setPassword(QStringLiteral("600005"), QStringLiteral("Hengda#2026"));
    type(*window, QStringLiteral("100931"), text("周敏"), QStringLiteral("Hengda#2026"));
    window->SpeedButton1Click();
    EXPECT_TRUE(window->LoginOk);
    EXPECT_EQ(signInState().OperatorCode, QStringLiteral("600005"));
}

TEST_F(LoginWindow, TenFailuresCloseTheWindowNineDoNot)
{
    DialogScript dialogs;
    auto window = shownLogin();
    for (int attempt = 1; attempt <= 9; ++attempt) {
        // Unknown names and wrong passwords of different operators (none reaches a lock-out).
        const bool unknown = attempt % 2 == 1;
        expectBox(dialogs, text("提示"), text(unknown ? "此用户名不存在！" : "密码错误，请重输！"),
            DialogIcon::Warning);
        const char *name = attempt % 4 == 0 ? "王丽娟" : "孙浩";
        type(*window, QStringLiteral("100856"), text(unknown ? "无此人" : name),
            QStringLiteral("Wrong#1234"));
        window->SpeedButton1Click();
    }
    EXPECT_EQ(window->loginAttempts(), 9);
    EXPECT_TRUE(window->isVisible());

    expectBox(dialogs, text("提示"), text("此用户名不存在！"), DialogIcon::Warning);
    expectBox(dialogs, text("警告"), text("10次输入错误,系统自动关闭！"), DialogIcon::Warning);
    type(*window, QStringLiteral("100856"), text("无此人"), QStringLiteral("Wrong#1234"));
    window->SpeedButton1Click();
    EXPECT_FALSE(window->LoginOk);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(LoginWindow, ARestoreFromTheTaskBarKeepsTheFieldsTheCountAndAsksNothingAgain)
{
    m_server.execute(QStringLiteral("update cssz set mc = '1.3' where bh = '17'"));
    DialogScript dialogs;
    dialogs.expectMessage(DialogButton::No).withTitle(text("提示")).withIcon(DialogIcon::Question);
    auto window = shownLogin();
    expectBox(dialogs, text("提示"), text("此用户名不存在！"), DialogIcon::Warning);
    type(*window, QStringLiteral("100856"), text("无此人"), QStringLiteral("Wrong#1234"));
    window->SpeedButton1Click();
    ASSERT_EQ(window->loginAttempts(), 1);
    type(*window, QStringLiteral("100856"), text(kOperator), QStringLiteral("typed"));

    window->showMinimized();
    window->showNormal();
    EXPECT_EQ(window->loginAttempts(), 1);
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("typed"));
    EXPECT_EQ(window->ComboBox1->currentText(), text(kOperator));
    EXPECT_EQ(dialogs.calls().size(), 2); // the upgrade question came once
}

TEST_F(LoginWindow, ThreeWrongPasswordsLockTheAccountUntilTenMinutesPass)
{
    DialogScript dialogs;
    auto window = shownLogin();
    for (int i = 0; i < 3; ++i) {
        expectBox(dialogs, text("提示"), text("密码错误，请重输！"), DialogIcon::Warning);
        type(*window, QStringLiteral("100856"), text(kOperator), QStringLiteral("Wrong#1234"));
        window->SpeedButton1Click();
    }
    EXPECT_EQ(column(QStringLiteral("600001"), QStringLiteral("mmcwcs")).toInt(), 3);

    // Even the right password is not compared now; the program ends.
    dialogs.expectMessage().withTitle(text("错误")).withIcon(DialogIcon::Error);
    type(*window, QStringLiteral("100856"), text(kOperator), text(kPassword));
    window->SpeedButton1Click();
    ASSERT_FALSE(dialogs.calls().isEmpty());
    // 10 minutes left, or 9 when a minute boundary passed since the last wrong password.
    EXPECT_TRUE(
        QRegularExpression(text("^5分钟内密码连续3次错误，账户已被锁定，请(10|9)分钟后再登录。$"))
            .match(dialogs.calls().last().text)
            .hasMatch())
        << dialogs.calls().last().text.toStdString();
    EXPECT_EQ(m_endRequests, 1);
    EXPECT_FALSE(window->LoginOk);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->loginAttempts(), 3); // the lock-out is no attempt

    // Fifteen minutes after the last wrong password the password is compared again.
    m_server.execute(QStringLiteral(
        "update czybjc set mcmmcwsj = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', "
        "'-15 minutes') where czydm = '600001'"));
    programend::clearRequest();
    auto again = shownLogin();
    type(*again, QStringLiteral("100856"), text(kOperator), text(kPassword));
    again->SpeedButton1Click();
    EXPECT_TRUE(again->LoginOk);
    EXPECT_EQ(column(QStringLiteral("600001"), QStringLiteral("mmcwcs")).toInt(), 0);
    EXPECT_TRUE(column(QStringLiteral("600001"), QStringLiteral("scmmcwsj")).isNull());
}

TEST_F(LoginWindow, AcceptsChinesePasswordsOfEightBytes)
{
    DialogScript dialogs;
    setPassword(QStringLiteral("600001"), text("ab12中文"));
    auto window = shownLogin();
    type(*window, QStringLiteral("100856"), text(kOperator), text("ab12中文"));
    window->SpeedButton1Click();
    EXPECT_TRUE(window->LoginOk);
}

TEST_F(LoginWindow, CutsTheShortNameToSixteenBytes)
{
    const struct
    {
        const char *fullName;
        const char *shortName;
        const char *expected;
    } cases[] = {
        { "青岛海川汽车零部件制造有限公司", "", "青岛海川汽车零部" }, // the full name, 8 characters
        { "某公司", "A青岛海川汽车零部件", "A青岛海川汽车零" }, // 15 bytes: no split character
        { "某公司", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP" },
        { "某公司", " 短名 ", "短名" },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fullName + std::string("/") + c.shortName);
        const QString code = QStringLiteral("3000%1").arg(++n);
        const QString operatorCode = QStringLiteral("70000%1").arg(n);
        m_server.execute(QStringLiteral("insert into bjzzc (bjzzcdm, bjzzcmc, bjzzcjc, zt, qybz) "
                                        "values (?, ?, ?, '1', '1')"),
            { code, text(c.fullName), text(c.shortName) });
        m_server.execute(QStringLiteral("insert into czybjc (bjzzcdm, czydm, czymc, zt) values "
                                        "(?, ?, '操作员', '1')"),
            { code, operatorCode });
        setPassword(operatorCode, QStringLiteral("Short#2026"));
        DialogScript dialogs;
        auto window = shownLogin();
        type(*window, code, text("操作员"), QStringLiteral("Short#2026"));
        window->SpeedButton1Click();
        ASSERT_TRUE(window->LoginOk);
        EXPECT_EQ(signInState().SupplierShortName, text(c.expected));
    }
}

TEST_F(LoginWindow, FillsTheOperatorListWhenItDropsDown)
{
    DialogScript dialogs;
    m_server.execute(
        QStringLiteral("insert into czybjc (bjzzcdm, czydm, czymc, zt) values "
                       "('100856', '600099', '', '1'), ('100856', '600098', '空状态', '')"));
    auto window = shownLogin();
    window->Edit2->setText(QStringLiteral(" 100856 "));
    window->ComboBox1->showPopup();
    QStringList names;
    for (int i = 0; i < window->ComboBox1->count(); ++i)
        names.append(window->ComboBox1->itemText(i));
    names.sort();
    QStringList expected { text("刘建国"), text("孙浩"), text("王丽娟") };
    expected.sort();
    EXPECT_EQ(names, expected); // no disabled, unnamed or state-less operator
    window->ComboBox1->hidePopup();

    // A code with a quote runs as a literal and lists nobody.
    window->Edit2->setText(QStringLiteral("100856' or ''='"));
    window->ComboBox1->showPopup();
    EXPECT_EQ(window->ComboBox1->count(), 0);
    window->ComboBox1->hidePopup();
}

TEST_F(LoginWindow, CancelEndsWithoutSignIn)
{
    DialogScript dialogs;
    auto window = shownLogin();
    type(*window, QStringLiteral("100856"), text(kOperator), text(kPassword));
    window->SpeedButton4->click();
    EXPECT_FALSE(window->LoginOk);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(clientconfig::lastSupplierCode(clientconfig::open()).isEmpty());
}

TEST_F(LoginWindow, FadesInInStepsOf25)
{
    DialogScript dialogs;
    auto window = shownLogin();
    EXPECT_TRUE(window->Timer1->isActive());
    for (int tick = 0; tick < 10; ++tick)
        window->Timer1Timer();
    EXPECT_TRUE(window->Timer1->isActive());
    window->Timer1Timer(); // at 250 it stops
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(window->size(), QSize(480, 300));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(LoginWindow, EnterInThePasswordFieldSignsIn)
{
    DialogScript dialogs;
    auto window = shownLogin();
    type(*window, text(kSupplier), text(kOperator), text(kPassword));
    QTest::keyClick(window->Edit1, Qt::Key_Return);
    EXPECT_TRUE(window->LoginOk);
}

TEST_F(LoginWindow, ChoosingAnOperatorMovesToThePassword)
{
    DialogScript dialogs;
    auto window = shownLogin();
    window->Edit2->setText(text(kSupplier));
    window->ComboBox1->showPopup();
    window->ComboBox1->hidePopup();
    ASSERT_GT(window->ComboBox1->count(), 0);
    window->Edit2->setFocus();
    emit window->ComboBox1->activated(0);
    EXPECT_EQ(window->focusWidget(), window->Edit1);
}

TEST_F(LoginWindow, HoverShowsTheHighlightedTwinAndTheBackgroundDropsIt)
{
    DialogScript dialogs;
    auto window = shownLogin();
    EXPECT_FALSE(window->SpeedButton3->isVisible());
    emit window->SpeedButton1->hovered();
    EXPECT_TRUE(window->SpeedButton3->isVisible());
    EXPECT_FALSE(window->SpeedButton4->isVisible());
    emit window->SpeedButton4->hovered();
    EXPECT_TRUE(window->SpeedButton4->isVisible());
    QTest::mouseMove(window->Image1, QPoint(20, 20));
    emit window->Image1->mouseMovedOver();
    EXPECT_FALSE(window->SpeedButton3->isVisible());
    EXPECT_FALSE(window->SpeedButton4->isVisible());
    // The highlighted twin does what its button does.
    window->SpeedButton4->click();
    EXPECT_FALSE(window->isVisible());
}

TEST(LoginBackground, PressesNearTheEdgesSizeTheWindow)
{
    const QSize size(480, 300);
    const struct
    {
        QPoint position;
        Qt::Edges edges;
    } cases[] = {
        { { 0, 150 }, Qt::TopEdge | Qt::LeftEdge }, { { 4, 2 }, Qt::TopEdge | Qt::LeftEdge },
        { { 5, 150 }, {} }, { { 475, 150 }, Qt::TopEdge | Qt::RightEdge }, { { 474, 150 }, {} },
        { { 200, 2 }, Qt::TopEdge }, { { 200, 3 }, {} },
        { { 200, 299 }, {} }, // the bottom edge drags
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.position.x()) + "," + std::to_string(c.position.y()));
        EXPECT_EQ(signin::LoginBackground::resizeEdges(c.position, size), c.edges);
    }
}
