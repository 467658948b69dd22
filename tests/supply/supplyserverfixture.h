#pragma once

#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "core/shell/windowregistry.h"
#include "platform/dataset/clientdataset.h"
#include "supply/supplywindows.h"
#include "tests/support/testserver.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

inline QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A data module connected to the in-process server over the order tables and the parts they
// name. The signed-in supplier is 100856 (delivery days 3), operator 600001 刘建国, on server
// date 2026-12-15, with every right; the supply windows are registered.
class SupplyServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.connect(m_dm.SocketConnection1);
        setDataModule(&m_dm);
        registerSupplyWindows(m_dm);
        SignInState &state = signInState();
        state = SignInState();
        state.SupplierCode = u("100856");
        state.OperatorCode = u("600001");
        state.OperatorName = u("刘建国");
        state.OperatorRights = u("11111111111111111");
        state.ServerDate = u("20261215");
        run("insert into bjzzc (bjzzcdm, bjzzcmc, fhts) values ('100856', '华锐制动', 3)");
        run("insert into bzk (clh, clmc, wjm, tprq) values ('P1', '制动器', 'p1.jpg', "
            "'20260601'), ('P2', '制动盘', '', ''), ('P3', '摩擦片', 'p3.jpg', '20260602')");
    }

    void TearDown() override
    {
        setDataModule(nullptr);
        signInState() = SignInState();
    }

    void run(const char *sql) { m_server.execute(u(sql)); }
    QVariant value(const QString &sql) { return m_server.query(sql).rows.value(0).values.value(0); }
    QString text(const char *sql) { return value(u(sql)).toString(); }
    // A stored number; decimal columns come back exact.
    static double number(const QVariant &stored)
    {
        if (stored.metaType() == QMetaType::fromType<Decimal>())
            return stored.value<Decimal>().toDouble();
        return stored.toDouble();
    }

    // An order header of the table with its lines (part, ordered, supplied or null, price).
    struct Line
    {
        const char *clh;
        int cls;
        QVariant ghs;
        double cldj;
    };
    void addOrder(const char *table, const char *zyh, const char *zt, const char *rq,
        const QList<Line> &lines, const char *extraColumns = "", const char *extraValues = "")
    {
        const QString lineTable = QString::fromLatin1(table).replace(u("ml"), u("nr"));
        m_server.execute(
            u("insert into %1 (zyh, ddh, rq, zt, dhpz, dhje%2) values (?, ?, ?, ?, ?, ?%3)")
                .arg(QString::fromLatin1(table), QString::fromLatin1(extraColumns),
                    QString::fromLatin1(extraValues)),
            { u(zyh), u("D") + u(zyh), u(rq), u(zt), int(lines.size()), orderedAmount(lines) });
        int bh = 0;
        for (const Line &line : lines)
            m_server.execute(u("insert into %1 (zyh, bh, clh, clmc, dw, cls, ghs, cldj) values (?, "
                               "?, ?, ?, '件', ?, ?, ?)")
                                 .arg(lineTable),
                { u(zyh), ++bh, u(line.clh), u("名称") + u(line.clh), line.cls, line.ghs,
                    line.cldj });
    }
    static double orderedAmount(const QList<Line> &lines)
    {
        double amount = 0;
        for (const Line &line : lines)
            amount += line.cls * line.cldj;
        return amount;
    }

    // The stored supplied quantities of an order's lines, in line order ("" for null).
    QStringList supplied(const char *lineTable, const char *zyh)
    {
        QStringList values;
        const DataPacket rows = m_server.query(
            u("select ghs from %1 where zyh=? order by bh").arg(QString::fromLatin1(lineTable)),
            { u(zyh) });
        for (const PacketRow &row : rows.rows)
            values << row.values.value(0).toString();
        return values;
    }

    // The zyh of the dataset's rows in view order.
    static QStringList keys(const ClientDataSet &dataSet)
    {
        QStringList values;
        const int column = dataSet.fieldByName(u("zyh"))->index();
        for (int row = 0; row < dataSet.recordCount(); ++row)
            values << dataSet.textAt(row, column);
        return values;
    }

    template <typename Widget> static Widget *child(QWidget &window, const char *name)
    {
        auto *found = window.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void press(QWidget &window, const char *name)
    {
        if (auto *button = child<QAbstractButton>(window, name))
            button->click();
    }

    TestServer m_server;
    Tdm m_dm;
};

// The same with a list window of the orders, shown (so that it loads) by showList().
template <typename List> class OrderListTest : public SupplyServerTest
{
protected:
    void showList()
    {
        m_list = std::make_unique<List>(this->m_dm);
        m_list->show();
    }
    void TearDown() override
    {
        m_list.reset();
        SupplyServerTest::TearDown();
    }

    std::unique_ptr<List> m_list;
};
