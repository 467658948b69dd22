/*
 * Drives the station picker, the delivery-address selection and the route window against seeded
 * server tables, answering their modal dialogs through a DialogScript. Each test sets up the
 * dialog or message it expects before calling the function that opens it. It then checks what that
 * function wrote back into its targets or output strings, or which message it showed.
 */
#include "tests/workflows/workflowserverfixture.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/datalabel.h"
#include "platform/widgets/datalineedit.h"
#include "workflows/addresspicker.h"
#include "workflows/routewindow.h"
#include "workflows/stationpicker.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

class PickerTest : public WorkflowServerTest
{
protected:
    void SetUp() override
    {
        WorkflowServerTest::SetUp();
        // Three stations in two provinces. 37002's name is padded with spaces, so the tests can
        // see it trimmed when it is written out.
        run("insert into fwzk (fwzh, fwzjc, szsf, dhqh, ywdh, bjdh) values "
            "('37002', ' 青岛海顺 ', '山东', '0532', '1', '2'), "
            "('37001', '济南鸿通', '山东', '0531', '3', '4'), "
            "('42001', '武汉江城', '湖北', '027', '5', '6')");
    }

    // Collects one field's text for every row of a data set, in the data set's row order.
    static QStringList column(ClientDataSet &dataSet, const char *field)
    {
        QStringList values;
        const int index = dataSet.fieldByName(QString::fromLatin1(field))->index();
        for (int row = 0; row < dataSet.recordCount(); ++row)
            values << dataSet.textAt(row, index);
        return values;
    }
};

TEST_F(PickerTest, StationPickerFiltersByProvinceAndFillsOnlyTheTargetsSet)
{
    QLineEdit code;
    DialogScript dialogs;
    dialogs.expectModal<Tform_fwzcx>([&](Tform_fwzcx &picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("【服务站选择】  双击选中"));
        // Before any filter, provinces appear once each and stations are sorted by code.
        EXPECT_EQ(column(*m_dm.cds_szsfcx, "szsf"), (QStringList { "湖北", "山东" }));
        EXPECT_EQ(column(*m_dm.cds_fwzcx, "fwzh"), (QStringList { "37001", "37002", "42001" }));
        m_dm.cds_szsfcx->first();
        // Double-clicking the current province row filters the station set to that province. The
        // first province row yields 42001; the last yields both 37001 and 37002.
        picker.provinceDoubleClick();
        EXPECT_EQ(column(*m_dm.cds_fwzcx, "fwzh"), (QStringList { "42001" }));
        m_dm.cds_szsfcx->last();
        picker.provinceDoubleClick();
        EXPECT_EQ(column(*m_dm.cds_fwzcx, "fwzh"), (QStringList { "37001", "37002" }));
        m_dm.cds_fwzcx->last();
        // Double-clicking the last station picks 37002 and ends the modal picker.
        picker.stationDoubleClick();
    });
    // No name target is given, so only the code edit is written.
    pickStation(&code, nullptr);
    EXPECT_EQ(code.text(), QStringLiteral("37002"));
}

TEST_F(PickerTest, StationPickerWritesIntoDataAwareTargetsAndSkipsOthers)
{
    ClientDataSet request(QStringLiteral("request"));
    request.addField(QStringLiteral("fwzh"), FieldType::String, 10);
    request.addField(QStringLiteral("fwzjc"), FieldType::String, 40);
    request.createDataSet();
    request.append();
    DataLineEdit code;
    // The code edit is bound to the request's fwzh field, so the pick must land in the record and
    // not only in the widget.
    code.bind(&request, QStringLiteral("fwzh"));
    DataLabel name;
    DialogScript dialogs;
    dialogs.expectModal<Tform_fwzcx>([&](Tform_fwzcx &picker) {
        m_dm.cds_fwzcx->locate(QStringLiteral("fwzh"), QStringLiteral("37002"));
        picker.stationDoubleClick();
    });
    pickStation(&code, &name);
    EXPECT_EQ(request.fieldByName(QStringLiteral("fwzh"))->asString(), QStringLiteral("37002"));
    // The name label gets the station name trimmed of the spaces it was stored with.
    EXPECT_EQ(name.text(), QStringLiteral("青岛海顺"));

    QToolButton other;
    // writePickedValue reports false for a widget kind it cannot write into and for a null target.
    EXPECT_FALSE(writePickedValue(&other, QStringLiteral("x")));
    EXPECT_FALSE(writePickedValue(nullptr, QStringLiteral("x")));
}

class AddressTest : public PickerTest
{
protected:
    // Whether SelectAddress returned true, and its four output strings after the call.
    struct Outcome
    {
        bool chosen = false;
        QStringList values; // consignee, phone, address, unit
    };

    Outcome select(const char *automatic)
    {
        Outcome outcome;
        // Every output starts as "old", so the tests can tell whether SelectAddress overwrote or
        // cleared it.
        QString consignee = QStringLiteral("old"), phone = consignee, address = consignee,
                unit = consignee;
        outcome.chosen = SelectAddress(QString::fromLatin1(automatic), QStringLiteral("100856"),
            QStringLiteral("王丽娟"), QStringLiteral("999999"), *m_dm.CDS_tmp, consignee, phone,
            address, unit);
        outcome.values = { consignee, phone, address, unit };
        return outcome;
    }

    // Inserts one address for department 100856, always with the same unit, address and phone. A
    // null QVariant czy stores NULL, which the tests treat as an address shared by the department.
    void addAddress(const QVariant &czy, const QString &consignee)
    {
        m_server.execute(QStringLiteral("insert into dzk_sh (bmdm, czy, shdw, shdz, shr, lxdh, "
                                        "ssbm) values ('100856', ?, '质量部', '潍坊健康东街', "
                                        "?, '0536', '质量')"),
            { czy, consignee });
    }
};

TEST_F(AddressTest, NoAddressGivesTrueWithEmptyOutputs)
{
    // Neither row matches: one belongs to another department, the other to a different operator.
    run("insert into dzk_sh (bmdm, czy, shr) values ('100931', '', '周敏'), "
        "('100856', '孙浩', '孙浩')");
    const Outcome outcome = select("1");
    // Having no address still counts as chosen, with all four outputs cleared.
    EXPECT_TRUE(outcome.chosen);
    EXPECT_EQ(outcome.values, (QStringList { "", "", "", "" }));
}

TEST_F(AddressTest, ASharedAddressIsTakenWithoutAsking)
{
    addAddress(QVariant(), QStringLiteral(" 刘建国 "));
    DialogScript dialogs;
    // A single shared address is taken without a dialog, since the DialogScript holds no
    // expectation. The consignee comes back trimmed.
    const Outcome outcome = select("");
    EXPECT_TRUE(outcome.chosen);
    EXPECT_EQ(outcome.values, (QStringList { "刘建国", "0536", "潍坊健康东街", "质量部" }));
}

TEST_F(AddressTest, TheAutomaticFlagTakesTheFirstInOperatorOrder)
{
    // Three candidates: the operator's own, one with an empty czy and one with a null czy.
    addAddress(QStringLiteral("王丽娟"), QStringLiteral("本人"));
    addAddress(QString(QLatin1String("")), QStringLiteral("部门"));
    addAddress(QVariant(), QStringLiteral("公共"));
    DialogScript dialogs;
    // With the flag "1", no dialog opens and the row with the null czy is taken, so that row sorts
    // first.
    EXPECT_EQ(select("1").values.first(), QStringLiteral("公共"));
}

TEST_F(AddressTest, SeveralAddressesAskAndCancellingGivesFalse)
{
    addAddress(QStringLiteral("王丽娟"), QStringLiteral("本人"));
    addAddress(QVariant(), QStringLiteral("公共"));
    DialogScript dialogs;
    // With two candidates and the flag "0", the picker shows CDS_tmp. Picking its last row gives
    // the operator's own address.
    dialogs.expectModal<Tshdz_slt_f>([&](Tshdz_slt_f &picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("收货地址选择"));
        EXPECT_EQ(picker.grid()->dataSet(), m_dm.CDS_tmp);
        m_dm.CDS_tmp->last();
        picker.selectButton()->click();
    });
    EXPECT_EQ(select("0").values.first(), QStringLiteral("本人"));

    dialogs.expectModal<Tshdz_slt_f>([&](Tshdz_slt_f &picker) { picker.exitButton()->click(); });
    // Cancelling the picker returns false and also clears the outputs.
    const Outcome cancelled = select("");
    EXPECT_FALSE(cancelled.chosen);
    EXPECT_EQ(cancelled.values, (QStringList { "", "", "", "" }));
}

class RouteTest : public PickerTest
{
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        // Two events for SF100, and one for a different waybill that must not appear.
        run("insert into express_route (ydh, acceptTime, opCode, remark) values "
            "('SF100', '2026-12-04 10:12:00', '收件', '已收取快件'), "
            "('SF100', '2026-12-05 08:00:00', '签收', '已签收'), "
            "('SF200', '2026-12-05 08:00:00', '收件', '别的运单')");
    }
};

TEST_F(RouteTest, AKnownWaybillShowsItsRoute)
{
    DialogScript dialogs;
    dialogs.expectModal<Tlymx_f>([&](Tlymx_f &window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("路由"));
        EXPECT_EQ(window.pages()->tabText(0), QStringLiteral("路由"));
        EXPECT_EQ(window.pages()->currentIndex(), 0);
        // Only SF100's remarks appear, in time order.
        EXPECT_EQ(column(*window.lymx_cds(), "remark"), (QStringList { "已收取快件", "已签收" }));
        EXPECT_EQ(window.grid()->columnTitle(0), QStringLiteral("时间"));
        window.reject();
    });
    ShowRoute(QStringLiteral("37001"), QStringLiteral("SF100"));
}

TEST_F(RouteTest, AnUnknownOrMissingWaybillShowsTheServicesMessageAndNoWindow)
{
    DialogScript dialogs;
    // The waybill is shown verbatim, quote included, next to the text the route service returned.
    dialogs.expectMessage()
        .withTitle(QStringLiteral("错误"))
        .withIcon(DialogIcon::Error)
        .withText(QStringLiteral(
            "运单号【SF9'9】不正确，请核实！\n返回信息：物流系统中没有该运单的路由信息"));
    ShowRoute(QStringLiteral("37001"), QStringLiteral("SF9'9"));
    // An empty waybill gets its own service message; only the text is checked here.
    dialogs.expectMessage().withText(
        QStringLiteral("运单号【】不正确，请核实！\n返回信息：运单号为空"));
    ShowRoute(QStringLiteral("37001"), QString());
}

} // namespace
