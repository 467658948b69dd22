#pragma once

#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "tests/support/qtprinting.h"
#include "tests/support/testserver.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"

#include <QDate>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

inline QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A data module connected to the in-process server over two stations and the reports each
// test adds. The signed-in supplier is 100856, its operator 刘建国, on server date
// 2026-12-15; what reaches the application-wide error handling is collected in m_errors.
class QualityServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.connect(m_dm.SocketConnection1);
        setDataModule(&m_dm);
        SignInState &state = signInState();
        state = SignInState();
        state.SupplierCode = u("100856");
        state.OperatorName = u("刘建国");
        state.OperatorRights = u("11111111111111111");
        state.ServerDate = u("20261215");
        run("insert into fwzk (fwzh, fwzjc) values ('F001', '武汉一站'), ('F002', '广州二站')");
        m_savedHook = ErrorRoute::setHook(
            [this](std::exception_ptr error) { m_errors << ErrorRoute::messageOf(error); });
    }

    void TearDown() override
    {
        ErrorRoute::setHook(m_savedHook);
        setDataModule(nullptr);
        signInState() = SignInState();
    }

    void run(const char *sql) { m_server.execute(u(sql)); }

    // One row of a table from column/value pairs; the values are bound.
    void insert(const char *table, const QVariantMap &row)
    {
        QStringList marks(row.size(), u("?"));
        m_server.execute(u("insert into %1 (%2) values (%3)")
                             .arg(QLatin1String(table), row.keys().join(u','), marks.join(u',')),
            row.values());
    }

    // The server's today, as getdatetime stamps it.
    static QString today() { return QDate::currentDate().toString(u("yyyyMMdd")); }

    QString serverText(const char *sql)
    {
        const DataPacket rows = m_server.query(u(sql));
        return rows.rows.isEmpty() ? QString() : rows.rows.first().values.at(0).toString();
    }

    TestServer m_server;
    Tdm m_dm;
    ErrorRoute::Hook m_savedHook;
    QStringList m_errors;
};

// A report list and the report window it opens, both owned by the test.
template <typename List, typename Window> class ReportWindowsTest : public QualityServerTest
{
protected:
    void TearDown() override
    {
        m_window.reset();
        m_list.reset();
        QualityServerTest::TearDown();
    }

    // The report window on row recNo of the list's dataset.
    Window &openReport(ClientDataSet &reports, int recNo)
    {
        reports.setRecNo(recNo);
        m_window = std::make_unique<Window>(m_dm);
        m_window->show();
        return *m_window;
    }

    // A control of the report window, or of the list while no report window is open.
    template <typename Widget> Widget *child(const char *name) const
    {
        QWidget *owner = m_window ? static_cast<QWidget *>(m_window.get()) : m_list.get();
        auto *found = owner->findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QToolButton *button(const char *name) const { return child<QToolButton>(name); }

    std::unique_ptr<List> m_list;
    std::unique_ptr<Window> m_window;
};
