/*
 * Runs the claim windows against the demo database rather than the small fixture. One test finds a
 * claim of supplier 100856 with a visit whose work order is 'WXH1' followed by the claim number,
 * and opens that vehicle's repair archive. The archive must show at least three visits, exactly
 * one of them red, and one whose work order starts with '0'. The other test opens the photo window
 * on the claim whose second picture has the stored value selected and expects pictures 1 and 3 but
 * not 2.
 */
#include "claims/claimphotowindows.h"
#include "claims/repairarchivewindow.h"
#include "core/connection/datamodule.h"
#include "tests/support/testserver.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datagrid.h"

#include <gtest/gtest.h>

namespace {

// The demo database: what the claim detail of the first supplier opens.
class DemoClaimsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the socket is connected; these tests set no data module or sign-in state.
        m_server.connect(m_dm.SocketConnection1);
    }

    QVariantList firstRow(const QString &sql)
    {
        const DataPacket packet = m_server.query(sql);
        // No row gives an empty list, so the size assertion fails instead of indexing past the
        // end.
        return packet.rows.isEmpty() ? QVariantList() : packet.rows.first().values;
    }

    TestServer m_server { true };
    Tdm m_dm;
};

TEST_F(DemoClaimsTest, AClaimVehicleHasAnArchiveWithTheClaimVisitAndAFirstService)
{
    // The exists clause ensures that the vehicle has a visit linked to the claim, so one row of
    // the archive must be red.
    const QVariantList claim = firstRow(QStringLiteral(
        "select g.fwzh, g.wtsh, g.dph from gzd g where g.bjzzcdm = '100856' and exists (select 1 "
        "from wxd w where w.zyh = 'WXH1' || g.sqdh) order by g.sqdh limit 1"));
    ASSERT_EQ(claim.size(), 3);

    TForm_wxda archive(m_dm);
    DialogScript dialogs;
    dialogs.expectModal<TForm_wxda>([](TForm_wxda &shown) {
        ClientDataSet &visits = shown.visits();
        EXPECT_GE(visits.recordCount(), 3);
        int red = 0;
        bool firstService = false;
        for (int row = 0; row < visits.recordCount(); ++row) {
            // A row counts as red when its first cell is drawn red.
            red += shown.DBGrid1()->cellLook(row, 0).color == QColor(255, 0, 0);
            // A work order starting with '0' is the kind that repairClassText names 首保.
            firstService = firstService
                || visits.textAt(row, visits.fieldByName(QStringLiteral("wtsh"))->index())
                       .startsWith(u'0');
        }
        EXPECT_EQ(red, 1);
        EXPECT_TRUE(firstService);
        // Rejecting the archive ends its modal run so ShowRepairArchive returns.
        shown.reject();
    });
    // Arguments are the station, the work-order text and the chassis, in that order.
    archive.ShowRepairArchive(claim[0].toString(), claim[1].toString(), claim[2].toString());
}

TEST_F(DemoClaimsTest, StoredPhotosShowAndTheClearedOneStaysEmpty)
{
    const QVariantList cleared
        = firstRow(QStringLiteral("select sqdh from gzdzp where cast(pic2 as text) = '0xffff'"));
    ASSERT_EQ(cleared.size(), 1);
    m_dm.cds_spzp->setCommandText(
        QStringLiteral("select * from gzdzp where sqdh = '%1'").arg(cleared[0].toString()));
    m_dm.cds_spzp->open();
    ASSERT_FALSE(m_dm.cds_spzp->isEmpty());
    Tspzpf window(m_dm);
    // FormShow is called directly to load the pictures without showing the window.
    window.FormShow();
    EXPECT_TRUE(window.holdsPicture(1));
    EXPECT_FALSE(window.holdsPicture(2));
    EXPECT_TRUE(window.holdsPicture(3));
}

} // namespace
