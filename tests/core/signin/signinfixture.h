#pragma once

#include "core/signin/loginwindow.h"
#include "core/signin/passwordscramble.h"
#include "core/signin/programend.h"
#include "core/signin/signinserver.h"
#include "core/shell/signinstate.h"
#include "platform/dataset/clientdataset.h"
#include "platform/files/programfolders.h"
#include "platform/widgets/inputlineedit.h"
#include "platform/widgets/lazycombobox.h"
#include "tests/support/testserver.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

// The demo database in process, the two data-module datasets the sign-in uses, a fresh
// sign-in state and config.ini, and the program's end recorded instead of quitting.
class SignInFixture : public ::testing::Test
{
protected:
    static constexpr char kSupplier[] = "100856";
    static constexpr char kOperator[] = "刘建国";
    static constexpr char kOperatorCode[] = "600001";
    static constexpr char kPassword[] = "Huarui#2026";

    void SetUp() override
    {
        m_connection = m_server.connect();
        m_tmp.setConnection(m_connection.get());
        m_tmp.setProviderName(QStringLiteral("DSP_tmp"));
        m_operators.setConnection(m_connection.get());
        m_operators.setProviderName(QStringLiteral("DSP_czgl"));
        m_operators.setParam(QStringLiteral("bjzzcdm"), QString());
        m_operators.setReconcileHandler([](ClientDataSet &, const ReconcileError &) {});
        m_context = { m_connection.get(), &m_tmp, &m_operators, QStringLiteral("127.0.0.1"),
            QStringLiteral("8080") };
        signInState() = SignInState {};
        signInState().ClientVersion = QStringLiteral("1.25.0918.01");
        QFile::remove(programfolders::writePath(QStringLiteral("config.ini")));
        programend::clearRequest();
        m_previousEnd = programend::setHandler([this] { ++m_endRequests; });
    }

    void TearDown() override
    {
        programend::setHandler(m_previousEnd);
        programend::clearRequest();
    }

    // The operator's password as operator management would store it, changed today.
    void setPassword(const QString &operatorCode, const QString &password)
    {
        m_server.execute(QStringLiteral("update czybjc set czymm = ?, mmxgrq = strftime('%Y%m%d', "
                                        "'now', 'localtime') where czydm = ?"),
            { ScramblePassword(password, operatorCode), operatorCode });
    }

    QVariant column(const QString &operatorCode, const QString &name)
    {
        const DataPacket rows = m_server.query(
            QStringLiteral("select %1 from czybjc where czydm = ?").arg(name), { operatorCode });
        return rows.rows.isEmpty() ? QVariant() : rows.rows.first().values.value(0);
    }

    std::unique_ptr<Tloginf> shownLogin()
    {
        auto window = std::make_unique<Tloginf>(m_context);
        window->show();
        return window;
    }

    static void type(
        Tloginf &window, const QString &code, const QString &name, const QString &password)
    {
        window.Edit2->setText(code);
        window.ComboBox1->setEditText(name);
        window.Edit1->setText(password);
    }

    static QString text(const char *utf8) { return QString::fromUtf8(utf8); }

    TestServer m_server { true };
    std::unique_ptr<SocketConnection> m_connection;
    ClientDataSet m_tmp { QStringLiteral("CDS_tmp") };
    ClientDataSet m_operators { QStringLiteral("CDS_czgl") };
    SignInServer m_context;
    int m_endRequests = 0;
    programend::Handler m_previousEnd;
};
