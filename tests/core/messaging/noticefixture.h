#pragma once

#include "core/connection/datamodule.h"
#include "core/shell/mainwindowinterface.h"
#include "core/shell/shellstate.h"
#include "core/shell/signinstate.h"
#include "tests/core/connection/selectionfixture.h"
#include "tests/support/testserver.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/process/recordinglauncher.h"

#include <QList>
#include <QPair>

// Records what the notice windows ask of the main window.
class TimerRecorder : public MainWindowInterface
{
public:
    void showStatusPanels() override { }
    bool setBackgroundPicture(const QString &) override { return true; }
    void showChild(QWidget *) override { }
    void bringForward(QWidget *) override { }
    void setTimerEnabled(ShellTimer timer, bool enabled) override
    {
        calls.append({ timer, enabled });
    }
    bool isTimerEnabled(ShellTimer) const override { return true; }

    QList<QPair<ShellTimer, bool>> calls;
};

// A data module signed in as supplier 100856 on the in-process server with the demo
// notices, whose attachment host (cssz 15) differs from the server's own address.
class NoticeTest : public SelectionTest
{
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        m_server.execute(QStringLiteral("update cssz set mc=' 127.0.0.2 ' where bh='15'"));
        writeLoopbackConfig(m_server.port());
        m_dm.setEchoProbe(m_probe);
        m_dm.DataModuleCreate();
        ASSERT_TRUE(m_dm.ServerConnected);
        m_savedState = signInState();
        SignInState &state = signInState();
        state.SupplierCode = QStringLiteral("100856");
        state.OperatorCode = QStringLiteral("600001");
        state.OperatorName = QStringLiteral("刘建国");
        state.ServerDate = QStringLiteral("20261215");
        setMainWindow(&m_mainWindow);
        NoticeMode = 1;
        NoticeListOpen = QStringLiteral("0");
    }

    void TearDown() override
    {
        setMainWindow(nullptr);
        signInState() = m_savedState;
        SelectionTest::TearDown();
    }

    // A notice addressed to the supplier, unacknowledged, with the given attachment paths.
    void addNotice(const QString &key, const QString &date, const QStringList &paths = {})
    {
        QVariantList values { key, QStringLiteral("GG-") + key, QStringLiteral("主题") + key,
            date };
        for (int i = 0; i < 5; ++i)
            values.append(paths.value(i));
        m_server.execute(QStringLiteral("insert into tzggml (bh, tzbh, bt, lb, bm, rq, zt, url, "
                                        "url1, url2, url3, url4, lxr, lxdh, czydm, czymc) "
                                        "values (?, ?, ?, '通知', '服务部', ?, '1', ?, ?, ?, ?, ?, "
                                        "'张强', '0571-8888', '300101', '马立新')"),
            values);
        m_server.execute(
            QStringLiteral("insert into tzggnr (bh, fwzh) values (?, '100856')"), { key });
    }

    // hzzt, hzsj, ckrdm, ckrmc of the supplier's receipt of a notice.
    QStringList receipt(const QString &key)
    {
        const DataPacket rows = m_server.query(
            QStringLiteral("select hzzt, hzsj, ckrdm, ckrmc from tzggnr where bh=? and "
                           "fwzh='100856'"),
            { key });
        QStringList values;
        for (const QVariant &value : rows.rows.value(0).values)
            values.append(value.toString());
        return values;
    }

    // The notice keys of cds_tzggml in its order.
    QStringList shownKeys()
    {
        QStringList keys;
        ClientDataSet *notices = m_dm.cds_tzggml;
        for (int row = 0; row < notices->recordCount(); ++row)
            keys.append(notices->valueAt(row, notices->fieldByName(QStringLiteral("bh"))->index())
                            .toString());
        return keys;
    }

    TestServer m_server { true };
    Tdm m_dm;
    TimerRecorder m_mainWindow;
    SignInState m_savedState;
};
