/*
 * Drives the transfer management window and the viewer it opens against seeded tables. It covers
 * the default search on showing, each search field, the state tabs and grid painting, export to a
 * spreadsheet, paging in the viewer, photo download from a test FTP server, the station picker
 * wiring and a failing search. SetUp seeds stations, ten transfers for two suppliers, their lines,
 * freight and route events, and builds the window from menu arguments. Modal dialogs and messages
 * are answered through m_dialogs, and TearDown deletes the window unless it is already gone.
 */
#include "tests/workflows/workflowserverfixture.h"

#include "core/services/filetransferjob.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/files/programfolders.h"
#include "platform/sheet/xlsreader.h"
#include "platform/widgets/datagrid.h"
#include "tests/support/fileservers.h"
#include "tests/support/testfolders.h"
#include "workflows/documentphotowindows.h"
#include "workflows/routewindow.h"
#include "workflows/stationpicker.h"
#include "workflows/transferlistwindow.h"
#include "workflows/transferviewer.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class TransferTest : public WorkflowServerTest
{
protected:
    void SetUp() override
    {
        WorkflowServerTest::SetUp();
        // Four stations across three provinces.
        run("insert into fwzk (fwzh, fwzjc, szsf) values ('37001', '济南鸿通', '山东'), "
            "('37002', '青岛海顺', '山东'), ('44001', '广州粤通', '广东'), "
            "('42001', '武汉江城', '湖北')");
        // number, station, zt, spbz, shbz, creation date, waybill, carrier type, freight import
        const char *const rows[][10] = {
            { "202612T1", "37001", "0", "", "", "20261210", "", "", "", "100856" }, // unsubmitted
            { "202612T2", "37001", "1", "", "", "20261201", "", "1", "", "100856" },
            { "202612T3", "37002", "2", "1", "", "20261215", "XSF123Y", "", "20261212", "100856" },
            { "202612T4", "44001", "2", "0", "", "20261205", "", "", "", "100856" },
            { "202612T5", "44001", "3", "1", "", "20261205", "SF100", "", "", "100856" },
            { "202612T6", "42001", "5", "1", "1", "20261205", "", "", "", "100856" },
            { "202612T7", "42001", "5", "1", "0", "20261205", "", "", "", "100856" },
            { "202612T8", "42001", "6", "1", "1", "20261205", "", "", "", "100856" },
            { "202611T9", "42001", "1", "", "", "20261130", "", "", "", "100856" }, // before
            { "202612TA", "42001", "1", "", "", "20261205", "", "", "", "100931" }, // another's
        };
        // Each row also carries a tenth value, the supplier in bjzzcdm. Every transfer gets the
        // same fhrq, phone and gzms, so ship-date and plan searches match either all of a
        // supplier's transfers or none.
        for (const auto &r : rows) {
            QVariantList values;
            for (const char *value : r)
                values << QString::fromLatin1(value);
            m_server.execute(
                QStringLiteral("insert into tsscxqdb (zyh, fwzh, zt, spbz, shbz, sprq, kdh, cylx, "
                               "yfdrrq, bjzzcdm, fhrq, fhrlxdh, gzms, cys) values (?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, '20261206', '0536-1234', '冬季市场调配', '顺丰')"),
                values);
        }
        // Only T5 gets a second photo, a station name and a carrier; the viewer and photo tests
        // read these.
        run("update tsscxqdb set url2 = 'b.jpg', fwzjc = '广州粤通', cydw = '顺丰速运' "
            "where zyh = '202612T5'");
        // Lines exist only for T2, T3 and T5. Their part numbers and names are chosen to tell
        // prefix matching apart from contains matching.
        run("insert into tsscxqdb_cl (fwzh, zyh, clh, clmc, cls, pch) values "
            "('37001', '202612T2', '3501010-K08', '前制动盘', 2, 'SQ1'), "
            "('37002', '202612T3', 'X3501', '制动前盘', 1, 'SQ2'), "
            "('44001', '202612T5', '3505010-E02', '制动主缸', 1, 'SQ3'), "
            "('44001', '202612T5', '3505020-E02', '制动管路', 3, 'SQ3')");
        // Freight and both route events exist only for T5's waybill SF100.
        run("insert into tsscxqdb_yf (fwzh, zyh, ydh, wlzfy, wlfyrq, wlqsrq) values "
            "('44001', '202612T5', 'SF100', 46.00, '20261206', '20261209')");
        run("insert into express_route (ydh, acceptTime, opCode, remark) values "
            "('SF100', '2026-12-06 10:12:00', '收件', '已收取快件'), "
            "('SF100', '2026-12-09 08:00:00', '签收', '已签收')");
        // Built in SetUp, so each test starts with the window created but not yet shown.
        m_window = new Ttsscxqdbgl_f(m_dm, menuArguments());
    }

    void TearDown() override
    {
        // m_window is a QPointer, so if closing has already deleted the window, this deletes null
        // and does nothing.
        delete m_window.data();
        WorkflowServerTest::TearDown();
    }

    WindowArguments menuArguments()
    {
        WindowArguments arguments;
        arguments.connection = &m_dm.SocketConnection1;
        // The first three texts name the providers for the transfer, line and temp data sets, and
        // the fourth is the role, as the first test checks. The eighth is the operator name.
        arguments.texts = { QStringLiteral("DSP_czyzc"), QStringLiteral("DSP_jsrcx"),
            QStringLiteral("DSP_pzbg"), QStringLiteral("bjc"), QString(), QString(), QString(),
            QStringLiteral("王丽娟"), QString() };
        return arguments;
    }

    template <typename T> T *child(const char *name)
    {
        // A missing child is recorded as a test failure with its name, and null is returned.
        T *found = m_window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QStringList numbers()
    {
        ClientDataSet &transfers = *m_window->tsscxqdb_cds;
        QStringList values;
        const int column = transfers.fieldByName(QStringLiteral("zyh"))->index();
        for (int row = 0; row < transfers.recordCount(); ++row)
            values << transfers.textAt(row, column);
        // Sorted, so comparisons do not depend on the grid's order.
        values.sort();
        return values;
    }

    QStringList searched()
    {
        m_window->search_btnClick();
        return numbers();
    }

    void openViewer(const char *number, const std::function<void(Ttsscxqdb_f &)> &drive)
    {
        // Indexing by zyh lets locate find the row and makes the viewer's prior and next steps
        // follow number order.
        m_window->tsscxqdb_cds->setIndexFieldNames(QStringLiteral("zyh"));
        ASSERT_TRUE(
            m_window->tsscxqdb_cds->locate(QStringLiteral("zyh"), QString::fromLatin1(number)));
        // The viewer is modal, so the drive callback runs inside it. The viewer is then closed so
        // that open_btnClick can return.
        m_dialogs.expectModal<Ttsscxqdb_f>([&](Ttsscxqdb_f &viewer) {
            drive(viewer);
            viewer.close();
        });
        m_window->open_btnClick();
    }

    // Supplier 100856's transfers above state 0 created in the default range. T1 is unsubmitted,
    // T9 was created the month before and TA belongs to 100931.
    const QStringList kThisMonth { "202612T2", "202612T3", "202612T4", "202612T5", "202612T6",
        "202612T7", "202612T8" };
    QPointer<Ttsscxqdbgl_f> m_window;
    DialogScript m_dialogs;
};

TEST_F(TransferTest, ShowingSearchesTheCreationDatesOfThisMonthThroughTheGivenProviders)
{
    m_window->show();
    EXPECT_EQ(m_window->objectName(), QStringLiteral("tsscxqdbgl_f"));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("特殊市场需求调拨"));
    EXPECT_EQ(m_window->tsscxqdb_cds->providerName(), QStringLiteral("DSP_czyzc"));
    EXPECT_EQ(m_window->tsscxqdb_cl_cds->providerName(), QStringLiteral("DSP_jsrcx"));
    EXPECT_EQ(m_window->CDS_tmp->providerName(), QStringLiteral("DSP_pzbg"));
    EXPECT_EQ(m_window->tsscxqdb_cds->connection(), &m_dm.SocketConnection1);
    EXPECT_EQ(m_window->role(), QStringLiteral("bjc"));
    EXPECT_TRUE(m_window->queryPrefix().isEmpty());

    EXPECT_FALSE(child<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_FALSE(child<QDateEdit>("DateTimePicker1")->isEnabled());
    // Showing the window runs a search. The creation-date filter is on, with its range starting on
    // the first of the month; the ship-date filter is off and its pickers are disabled.
    EXPECT_TRUE(child<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_EQ(child<QDateEdit>("rq1_dtp")->date(), QDate(2026, 12, 1));
    EXPECT_EQ(child<QDateEdit>("rq2_dtp")->date(), QDate(2026, 12, 15));
    EXPECT_EQ(child<QDateEdit>("DateTimePicker1")->date(), QDate(2026, 12, 1));
    EXPECT_EQ(numbers(), kThisMonth); // never state 0, never another supplier's
    // This count text ends with a full stop, while the one set on a tab change has none.
    EXPECT_EQ(child<QLabel>("count_lbl")->text(), QStringLiteral("共【7】份。"));

    child<QCheckBox>("CheckBox2")->setChecked(false);
    EXPECT_FALSE(child<QDateEdit>("rq1_dtp")->isEnabled());
    // Without the creation-date range, T9 is included, giving 8.
    EXPECT_EQ(searched().size(), 8);
    child<QCheckBox>("CheckBox1")->setChecked(true);
    EXPECT_TRUE(child<QDateEdit>("DateTimePicker2")->isEnabled());
    child<QDateEdit>("DateTimePicker1")->setDate(QDate(2026, 12, 7));
    // Every transfer has fhrq on the 6th, so a ship-date range starting on the 7th finds none and
    // one starting on the 6th finds all 8.
    EXPECT_TRUE(searched().isEmpty());
    child<QDateEdit>("DateTimePicker1")->setDate(QDate(2026, 12, 6));
    EXPECT_EQ(searched().size(), 8);
}

TEST_F(TransferTest, WaybillAndNamesMatchInsideWhilePartsMatchFromTheStart)
{
    m_window->show();
    // Part number and name match only from the start. So 3501 finds 3501010-K08 but not X3501, and
    // the name search for 前盘 finds nothing, although 制动前盘 contains it.
    const struct
    {
        const char *edit;
        const char *value;
        QStringList expected;
    } inputs[] = {
        { "ydh_edt", "SF1", { "202612T3", "202612T5" } },
        { "clh_edt", "3501", { "202612T2" } },
        { "clmc_edt", "制动", { "202612T3", "202612T5" } },
        { "clmc_edt", "前盘", {} },
        { "Edit1", "鸿通", { "202612T2" } },
        { "fwzh_edt", "44001", { "202612T4", "202612T5" } },
        { "Edit2", "市场", kThisMonth },
        { "Edit2", "夏季", {} },
    };
    for (const auto &input : inputs) {
        QLineEdit *edit = child<QLineEdit>(input.edit);
        edit->setText(QString::fromUtf8(input.value));
        // Each field is cleared after its search, so the next one runs alone.
        EXPECT_EQ(searched(), input.expected) << input.edit << " " << input.value;
        edit->clear();
    }
    const struct
    {
        const char *combo;
        const char *text;
        QStringList expected;
    } lists[] = {
        { "cylx_cbox", "经销商自行承运", { "202612T2" } },
        { "yfdrbz_cbox", "是", { "202612T3" } },
    };
    for (const auto &list : lists) {
        auto *combo = child<QComboBox>(list.combo);
        combo->setCurrentText(QString::fromUtf8(list.text));
        EXPECT_EQ(searched(), list.expected) << list.combo;
        // Index 0 is the blank entry, which adds no condition.
        combo->setCurrentIndex(0);
    }
    child<QComboBox>("cylx_cbox")->setCurrentText(QStringLiteral("公司统一物流"));
    // Company logistics excludes only T2, the one with cylx '1', leaving 6 of 7. "否" likewise
    // excludes only T3, the one with yfdrrq set.
    EXPECT_EQ(searched().size(), 6);
    child<QComboBox>("cylx_cbox")->setCurrentIndex(0);
    child<QComboBox>("yfdrbz_cbox")->setCurrentText(QStringLiteral("否"));
    EXPECT_EQ(searched().size(), 6);
}

TEST_F(TransferTest, TabsFilterByStateAndTheGridsPaintStatesCarrierAndMaskedPhones)
{
    m_window->show();
    // Indexed by tab: tab 0 lists all seven, tabs 1 to 4 one transfer each. The loop ends on tab
    // 0, so the later checks start from the full list.
    const int expected[] = { 7, 1, 1, 1, 1 };
    for (int tab : { 1, 2, 3, 4, 0 }) {
        child<QTabWidget>("PageControl1")->setCurrentIndex(tab);
        EXPECT_EQ(m_window->tsscxqdb_cds->recordCount(), expected[tab]) << tab;
        EXPECT_EQ(
            child<QLabel>("count_lbl")->text(), QStringLiteral("共【%1】份").arg(expected[tab]));
    }
    child<QTabWidget>("PageControl1")->setCurrentIndex(3);
    // Tab 3 shows state 5 with an approved review; T7 is also state 5 but refused.
    EXPECT_EQ(numbers(), (QStringList { "202612T6" })); // the refused review is not listed

    child<QTabWidget>("PageControl1")->setCurrentIndex(0);
    m_window->tsscxqdb_cds->setIndexFieldNames(QStringLiteral("zyh"));
    DataGrid *grid = m_window->grid(1);
    EXPECT_EQ(grid->columnCount(), 29);
    const int state = grid->columnOf(QStringLiteral("zt"));
    const int carrier = grid->columnOf(QStringLiteral("cylx"));
    // With the list sorted by zyh, rows 0 to 6 are T2 to T8, so these are the painted state texts
    // in that order.
    const char *const states[]
        = { "未审批", "已审批", "已拒批", "已发运", "已审核", "已拒赔", "已结算" };
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(grid->cellLook(row, state).text, QString::fromUtf8(states[row])) << row;
    EXPECT_EQ(grid->cellLook(0, state).textOffset, QPoint(10, 3));
    EXPECT_EQ(grid->cellLook(0, carrier).text, QStringLiteral("经销商自行承运"));
    // Row 1 is T3, whose empty cylx reads as company logistics.
    EXPECT_EQ(grid->cellLook(1, carrier).text, QStringLiteral("公司统一物流"));
    ClientDataSet &transfers = *m_window->tsscxqdb_cds;
    const int phone = transfers.fieldByName(QStringLiteral("fhrlxdh"))->index();
    // Rows 4 to 6 are T6, T7 and T8, in states 5 and 6, and their phone is masked; earlier states
    // show it.
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(transfers.displayTextAt(row, phone),
            row >= 4 ? QStringLiteral("**********") : QStringLiteral("0536-1234"))
            << row;
    // sprq is stored as yyyyMMdd and displayed with slashes.
    EXPECT_EQ(transfers.displayTextAt(0, transfers.fieldByName(QStringLiteral("sprq"))->index()),
        QStringLiteral("2026/12/01"));
}

TEST_F(TransferTest, ExportWritesTheActiveTabAsShown)
{
    m_window->show();
    // Tab 2 holds only T5, so the export has one data row.
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    const QString folder = testfolders::freshFolder(QStringLiteral("transferexport"));
    // The script answers the save dialog with a path and filter index 1, so the .xls type is
    // written, then expects the completion message.
    m_dialogs.expectSaveFile(folder + QStringLiteral("/调拨"), 1);
    m_dialogs.expectMessage().withTitle(QStringLiteral("提示"));
    m_window->dc_btnClick();
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().first().file.filter,
        QStringLiteral(
            "Microsoft Office Excel (*.xls)|*.xls|Microsoft Office Excel (*.xlsx)|*.xlsx"));

    sheet::XlsReader reader;
    ASSERT_TRUE(reader.open(folder + QStringLiteral("/调拨.xls")))
        << reader.errorString().toStdString();
    const QList<sheet::Row> rows = reader.readSheet(0);
    // A title row and one data row. The 29 titles match the grid's columns, and the cells hold the
    // display texts, not the stored codes.
    ASSERT_EQ(rows.size(), 2);
    QStringList titles;
    for (const QVariant &cell : rows.first())
        titles << cell.toString();
    EXPECT_EQ(titles.size(), 29);
    EXPECT_EQ(rows[1].value(titles.indexOf(QStringLiteral("处理状态"))).toString(),
        QStringLiteral("已发运"));
    EXPECT_EQ(rows[1].value(titles.indexOf(QStringLiteral("承运类型"))).toString(),
        QStringLiteral("公司统一物流"));
    EXPECT_EQ(rows[1].value(titles.indexOf(QStringLiteral("快递号"))).toString(),
        QStringLiteral("SF100"));
}

TEST_F(TransferTest, TheViewerShowsLinesFreightAndTheRouteAndPagesThroughTheTab)
{
    m_window->show();
    openViewer("202612T5", [&](Ttsscxqdb_f &viewer) {
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("特殊市场需求调拨"));
        // T5 shows the photo note because its url2 is set, and its carrier type is shown in a
        // disabled combo.
        EXPECT_EQ(viewer.stateLabel()->text(), QStringLiteral("已发运"));
        EXPECT_EQ(viewer.photoNote()->text(), QStringLiteral("此单含照片"));
        EXPECT_EQ(viewer.carrierType()->currentText(), QStringLiteral("公司统一物流"));
        EXPECT_FALSE(viewer.carrierType()->isEnabled());
        EXPECT_EQ(m_window->tsscxqdb_cl_cds->recordCount(), 2);
        ASSERT_EQ(viewer.yf_cds()->recordCount(), 1);
        EXPECT_EQ(viewer.yf_cds()->fieldByName(QStringLiteral("ydh"))->asString(),
            QStringLiteral("SF100"));
        auto *name = qobject_cast<QLineEdit *>(viewer.control(QStringLiteral("fwzjc")));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("广州粤通"));
        EXPECT_TRUE(name->isReadOnly());

        m_dialogs.expectModal<Tlymx_f>([&](Tlymx_f &route) {
            EXPECT_EQ(route.lymx_cds()->recordCount(), 2);
            route.reject();
        });
        // The route button opens the route window for the current waybill, listing both SF100
        // events.
        viewer.button(QStringLiteral("route_btn"))->click();

        // Next moves to T6 and reloads everything: no photo, no lines, no freight, and a masked
        // phone for state 5.
        viewer.nextClick();
        EXPECT_EQ(viewer.stateLabel()->text(), QStringLiteral("已审核"));
        EXPECT_TRUE(viewer.photoNote()->text().isEmpty());
        EXPECT_TRUE(m_window->tsscxqdb_cl_cds->isEmpty());
        EXPECT_TRUE(viewer.yf_cds()->isEmpty());
        EXPECT_EQ(qobject_cast<QLineEdit *>(viewer.control(QStringLiteral("fhrlxdh")))->text(),
            QStringLiteral("**********"));
        viewer.button(QStringLiteral("route_btn"))->click(); // no waybill: nothing
        viewer.priorClick();
        // Two steps back from T6 pass T5 and land on T4, the refused approval.
        viewer.priorClick();
        EXPECT_EQ(viewer.stateLabel()->text(), QStringLiteral("已拒批"));
        EXPECT_EQ(viewer.carrierType()->currentText(), QStringLiteral("公司统一物流"));
    });
    openViewer("202612T2", [&](Ttsscxqdb_f &viewer) {
        EXPECT_EQ(viewer.carrierType()->currentText(), QStringLiteral("经销商自行承运"));
        viewer.priorClick(); // the first transfer stays
        EXPECT_EQ(viewer.stateLabel()->text(), QStringLiteral("未审批"));
        EXPECT_EQ(m_window->tsscxqdb_cl_cds->recordCount(), 1);
        m_dialogs.expectMessage()
            .withTitle(QStringLiteral("提示"))
            .withText(QStringLiteral("找不到此单对应的照片。"));
        // T2 has no photo fields set, so the photo button only shows a message.
        viewer.photoClick();
    });
}

// Encodes a 64 by 48 image of one colour as JPEG bytes in memory, used as the photo the FTP server
// serves.
QByteArray picture(QRgb colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

TEST_F(TransferTest, ThePhotoButtonFetchesTheTransfersPhotosIntoItsOwnViewer)
{
    // The file transfer settings are global, so they are saved here and put back at the end.
    const FileTransferSettings saved = fileTransferSettings();
    // Clearing the local image folder makes the final comparison prove a fresh download.
    QDir(programfolders::writePath(QStringLiteral("Image"))).removeRecursively();
    // cssz 'zp' gives the remote photo root; the file sits below it in a transfer-table folder, a
    // month folder and a station folder.
    run("insert into cssz (bh, mc) values ('zp', '/zp/')");
    fileservers::FtpTestServer ftp;
    ASSERT_TRUE(ftp.isRunning()) << ftp.error().toStdString();
    m_dm.ServerAddress = ftp.host();
    m_dm.FtpUser = ftp.user();
    m_dm.FtpPassword = ftp.password();
    FileTransferSettings settings = saved;
    settings.downloadFtpPort = ftp.port();
    settings.downloadConnectTimeoutMs = 5000;
    settings.downloadReadTimeoutMs = 5000;
    // Short timeouts keep a failed connection from stalling the test.
    setFileTransferSettings(settings);
    const QByteArray jpeg = picture(qRgb(20, 160, 40));
    ASSERT_TRUE(fileservers::writeFile(
        ftp.root() + QStringLiteral("/zp/tsscxqdb/202612/44001/b.jpg"), jpeg));

    m_window->show();
    openViewer("202612T5", [&](Ttsscxqdb_f &viewer) {
        m_dialogs.expectModal<Ttsscxqdbzp>([&](Ttsscxqdbzp &photos) {
            // Only the second photo slot is filled, matching T5's url2.
            photos.LoadPictures();
            EXPECT_FALSE(photos.holdsPicture(1));
            EXPECT_TRUE(photos.holdsPicture(2));
            photos.reject();
        });
        viewer.button(QStringLiteral("photo_btn"))->click();
    });
    // The photo is stored locally under Image/tsscxqdb with the same bytes the server gave.
    EXPECT_EQ(
        fileservers::readFile(programfolders::writePath(QStringLiteral("Image/tsscxqdb/b.jpg"))),
        jpeg);
    setFileTransferSettings(saved);
}

TEST_F(TransferTest, EitherStationFieldOpensThePickerWithBothTargets)
{
    m_window->show();
    for (const char *name : { "fwzh_edt", "Edit1" }) {
        m_dialogs.expectModal<Tform_fwzcx>([&](Tform_fwzcx &picker) {
            // Both edits open the same picker, with fwzh_edt as code target and Edit1 as name
            // target, so a pick fills both whichever one was double-clicked.
            EXPECT_EQ(picker.codeTarget.data(), child<QLineEdit>("fwzh_edt"));
            EXPECT_EQ(picker.nameTarget.data(), child<QLineEdit>("Edit1"));
            picker.reject();
        });
        QTest::mouseDClick(child<QLineEdit>(name), Qt::LeftButton);
    }
    m_window->close();
    // Closing either deletes the window or at least closes its transfer data set.
    EXPECT_TRUE(m_window.isNull() || !m_window->tsscxqdb_cds->isActive());
}

TEST_F(TransferTest, AFailingSearchIsReportedAndTheListStaysClosed)
{
    m_window->show();
    // Dropping tsscxqdb_cl makes the part-number condition's subquery fail.
    run("drop table tsscxqdb_cl");
    child<QLineEdit>("clh_edt")->setText(QStringLiteral("3501"));
    m_dialogs.expectMessage()
        .withTitle(QStringLiteral("警告"))
        .withText(QStringLiteral("检索出错，请重试！"));
    m_window->search_btnClick();
    // After the failure, the transfer list stays closed and the count label hidden.
    EXPECT_FALSE(m_window->tsscxqdb_cds->isActive());
    EXPECT_FALSE(child<QLabel>("count_lbl")->isVisibleTo(m_window));
}

} // namespace
