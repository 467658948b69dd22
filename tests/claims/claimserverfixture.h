#pragma once

#include "claims/claimquerystate.h"
#include "core/connection/datamodule.h"
#include "core/shell/signinstate.h"
#include "tests/support/testserver.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/scripteddialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

// One claim row of the fixture; what a test leaves alone is an ordinary, unrejected claim.
struct ClaimRow
{
    QString fwzh;
    QString sqdh;
    QString clh = QStringLiteral("P1");
    QString zt = QStringLiteral("2");
    QString xlrq = QStringLiteral("20260910");
    QString bjzzcdm = QStringLiteral("100856");
    QString splb;
    QString clyt;
    QString gzbz;
    QString shbz;
    QString gzlbdm;
    QString gzfzh;
    QString scrq;
};

// A data module connected to the in-process server over a small fixture: two stations in two
// provinces, three fault categories, two catalogued parts, and the claims each test adds. The
// signed-in supplier is 100856 on server date 2026-09-18, with every right.
class ClaimServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.connect(m_dm.SocketConnection1);
        setDataModule(&m_dm);

        SignInState &state = signInState();
        state = SignInState();
        state.SupplierCode = QStringLiteral("100856");
        state.OperatorRights = QStringLiteral("11111111111111111");
        state.ServerDate = QStringLiteral("20260918");
        ClaimQueryCondition.clear();
        ClaimQueryExtraTables.clear();

        run("insert into cssz (bh, mc) values ('31', '2'), ('12', 'FW')");
        run("insert into fwzk (fwzh, fwzjc, szsf, cp) values "
            "('F001', '武汉一站', '湖北', '东风'), ('F002', '广州二站', '广东', '')");
        run("insert into gzlb (gzlbdm, fzh, gzlbmc) values "
            "('01', 'G1', '漏油'), ('02', 'G1', '异响'), ('01', 'G2', '渗水')");
        run("insert into bzk (clh, clmc) values ('P1', '制动器'), ('P2', '水泵')");
        run("insert into cwgs (jc, mc) values ('股份', '股份公司')");
    }

    void TearDown() override
    {
        setDataModule(nullptr);
        signInState() = SignInState();
        ClaimQueryCondition.clear();
        ClaimQueryExtraTables.clear();
    }

    void run(const char *sql) { m_server.execute(QString::fromUtf8(sql)); }

    void addClaim(const ClaimRow &row)
    {
        m_server.execute(
            QStringLiteral("insert into gzd (fwzh, sqdh, clh, zt, xlrq, bjzzcdm, splb, clyt, "
                           "gzbz, shbz, gzlbdm, gzfzh, scrq) values (?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?)"),
            { row.fwzh, row.sqdh, row.clh, row.zt, row.xlrq, row.bjzzcdm, row.splb, row.clyt,
                row.gzbz, row.shbz, row.gzlbdm, row.gzfzh, row.scrq });
    }

    // The claim numbers of the dataset's rows in view order.
    static QStringList claimNumbers(ClientDataSet &dataSet)
    {
        QStringList numbers;
        const int column = dataSet.fieldByName(QStringLiteral("sqdh"))->index();
        for (int row = 0; row < dataSet.recordCount(); ++row)
            numbers.append(dataSet.textAt(row, column));
        return numbers;
    }

    // Lets the event loop run until the script has met a dialog (a window that asks as soon as
    // it shows asks from the event loop), at most five seconds.
    static void waitForDialog(const ScriptedDialogs &script)
    {
        QElapsedTimer timer;
        timer.start();
        while (script.calls().isEmpty() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    TestServer m_server;
    Tdm m_dm;
};
