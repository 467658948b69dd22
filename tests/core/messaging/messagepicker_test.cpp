#include "core/messaging/messagesql.h"
#include "core/messaging/recipientpicker.h"
#include "tests/core/messaging/messagefixture.h"

#include "platform/widgets/datagrid.h"
#include "platform/widgets/inputlineedit.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

QStringList column(ClientDataSet *dataSet, const char *name)
{
    QStringList values;
    const int index = dataSet->fieldByName(QString::fromLatin1(name))->index();
    for (int row = 0; row < dataSet->recordCount(); ++row)
        values.append(dataSet->valueAt(row, index).toString());
    return values;
}

} // namespace

class RecipientPickerTest : public MessageTest
{
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        m_picker = std::make_unique<Tjsrcxf>(m_dm);
        m_picker->show();
    }

    void TearDown() override
    {
        m_picker.reset();
        MessageTest::TearDown();
    }

    void query(const char *source, const char *filter = nullptr, const QString &value = {})
    {
        m_picker->findChild<QRadioButton *>(QString::fromLatin1(source))->setChecked(true);
        for (const char *name : { "fwzh_edt", "fwzmc_edt", "czydm_edt", "czymc_edt" })
            m_picker->findChild<QLineEdit *>(QString::fromLatin1(name))->clear();
        if (filter)
            m_picker->findChild<QLineEdit *>(QString::fromLatin1(filter))->setText(value);
        m_picker->QueryClick();
    }

    std::unique_ptr<Tjsrcxf> m_picker;
};

TEST_F(RecipientPickerTest, listsTheEnabledOperatorsOfEachSourceFilteredByItsColumns)
{
    m_server.execute("update czy set zt='0' where czydm='300201'");
    m_server.execute(
        "insert into czy (czydm, czymc, fwzh, zt) values ('900001', '系统', 'XS01', '1')");
    const struct
    {
        const char *source;
        const char *filter;
        QString value;
        QStringList codes;
        QStringList departments;
    } cases[] = {
        // The supplier's own enabled operators, under its short name.
        { "internal_rbn", nullptr, {}, { "600001", "600002", "600003" },
            { "华锐制动", "华锐制动", "华锐制动" } },
        { "internal_rbn", "czymc_edt", QStringLiteral("丽"), { "600002" }, { "华锐制动" } },
        { "internal_rbn", "fwzmc_edt", QStringLiteral("华锐汽车"), { "600001", "600002", "600003" },
            { "华锐制动", "华锐制动", "华锐制动" } },
        // Sales staff: codes beginning with 9 and disabled operators left out.
        { "sales_rbn", nullptr, {}, { "300101", "300102" },
            { "销售公司服务部", "销售公司服务部" } },
        { "sales_rbn", "czydm_edt", QStringLiteral("0102"), { "300102" }, { "销售公司服务部" } },
        // The department filters of both automaker sources look at the columns shown: the
        // department code and the department name, never a supplier column or a code.
        { "sales_rbn", "fwzmc_edt", QStringLiteral("服务部"), { "300101", "300102" },
            { "销售公司服务部", "销售公司服务部" } },
        { "sales_rbn", "fwzmc_edt", QStringLiteral("XS01"), {}, {} },
        { "manufacturing_rbn", nullptr, {}, { "400101", "400102", "400201" },
            { "制造公司质量部", "制造公司质量部", "制造公司采购部" } },
        { "manufacturing_rbn", "fwzh_edt", QStringLiteral("ZZ02"), { "400201" },
            { "制造公司采购部" } },
        { "manufacturing_rbn", "fwzh_edt", QStringLiteral("100931"), {}, {} },
        { "manufacturing_rbn", "fwzmc_edt", QStringLiteral("质量"), { "400101", "400102" },
            { "制造公司质量部", "制造公司质量部" } },
        // A quote typed into a condition stays inside its literal.
        { "sales_rbn", "czymc_edt", QStringLiteral("' or '1'='1"), {}, {} },
    };
    for (const auto &c : cases) {
        query(c.source, c.filter, c.value);
        QStringList codes = column(m_dm.cds_jsrcx, "czydm");
        EXPECT_EQ(codes, c.codes) << c.source << ' ' << c.value.toStdString();
        EXPECT_EQ(column(m_dm.cds_jsrcx, "fwzmc"), c.departments) << c.source;
        EXPECT_EQ(column(m_dm.cds_jsrcx, "zt"), QStringList(c.codes.size(), QStringLiteral("1")));
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(RecipientPickerTest, theCodeFiltersTypeInUpperCase)
{
    for (const char *name : { "fwzh_edt", "czydm_edt" })
        EXPECT_TRUE(m_picker->findChild<InputLineEdit *>(QString::fromLatin1(name))->upperCase())
            << name;
    for (const char *name : { "fwzmc_edt", "czymc_edt" })
        EXPECT_FALSE(m_picker->findChild<InputLineEdit *>(QString::fromLatin1(name))->upperCase())
            << name;
}

TEST_F(RecipientPickerTest, choosingMarksRowsAndConfirmReplacesTheRecipients)
{
    query("manufacturing_rbn");
    DataGrid *grid = m_picker->findChild<DataGrid *>("jsrcx_grid");
    const int flag = grid->columnOf(QStringLiteral("zt"));
    m_picker->toggleRow(2);
    EXPECT_EQ(column(m_dm.cds_jsrcx, "zt"), QStringList({ "1", "1", "0" }));
    EXPECT_EQ(grid->cellLook(2, flag).text, QStringLiteral("√"));
    EXPECT_EQ(grid->cellLook(1, flag).text, QString());
    // A double click elsewhere than on the flag changes nothing.
    emit grid->cellDoubleClicked(1, grid->columnOf(QStringLiteral("czymc")));
    emit grid->cellDoubleClicked(0, flag);
    EXPECT_EQ(column(m_dm.cds_jsrcx, "zt"), QStringList({ "0", "1", "0" }));

    QCheckBox *all = m_picker->findChild<QCheckBox *>("all_chk");
    all->click();
    EXPECT_EQ(column(m_dm.cds_jsrcx, "zt"), QStringList({ "0", "0", "0" }));
    all->click();
    EXPECT_EQ(column(m_dm.cds_jsrcx, "zt"), QStringList({ "1", "1", "1" }));
    m_picker->toggleRow(0);
    m_picker->toggleRow(2);
    m_picker->ConfirmClick();
    EXPECT_EQ(column(m_dm.cds_jsr, "czydm"), QStringList({ "400101", "400201" }));
    EXPECT_EQ(column(m_dm.cds_jsr, "fwzh"), QStringList({ "ZZ01", "ZZ02" }));
    EXPECT_EQ(column(m_dm.cds_jsr, "czymc"), QStringList({ "林海", "郭鹏" }));

    // A second choice from another source replaces the first; 关闭 keeps what is there.
    Tjsrcxf again(m_dm);
    again.show();
    EXPECT_FALSE(m_dm.cds_jsrcx->isActive());
    again.findChild<QRadioButton *>("sales_rbn")->setChecked(true);
    again.QueryClick();
    again.toggleRow(1);
    again.ConfirmClick();
    EXPECT_EQ(column(m_dm.cds_jsr, "czydm"), QStringList({ "300102" }));
    Tjsrcxf closed(m_dm);
    closed.show();
    closed.QueryClick();
    closed.toggleRow(0);
    closed.CloseClick();
    EXPECT_EQ(column(m_dm.cds_jsr, "czydm"), QStringList({ "300102" }));
}

TEST(MessageTexts, attachmentNamesKeepTheFolderAndTheExtensionAroundAUniquePart)
{
    const struct
    {
        const char *file;
        const char *name;
    } cases[] = {
        { "/home/a/report.final.xls", "/fj/XX20261215093000_u.xls" },
        { "/home/a/noextension", "/fj/XX20261215093000_u" },
        { "C:\\docs\\photo.JPG", "/fj/XX20261215093000_u.JPG" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(messages::attachmentName(QStringLiteral("/fj/"), "20261215", "093000", "_u",
                      QString::fromUtf8(c.file)),
            QString::fromUtf8(c.name));
    const QString first = messages::newAttachmentUniquePart();
    EXPECT_TRUE(QRegularExpression("^_[0-9a-f]{16}$").match(first).hasMatch())
        << first.toStdString();
    EXPECT_NE(first, messages::newAttachmentUniquePart());

    EXPECT_EQ(messages::attachmentUrl("10.0.0.1", "80", "/fj/a.doc"),
        QUrl(QStringLiteral("http://10.0.0.1/fj/a.doc")));
    EXPECT_EQ(messages::attachmentUrl("127.0.0.1", "8080", "/fj/a@b.doc"),
        QUrl(QStringLiteral("http://127.0.0.1:8080/fj/a@b.doc")));
}

TEST(MessageTexts, anAttachmentPathThatCouldNameAnotherServerGivesNoAddress)
{
    for (const char *path : { "@10.9.9.9:8080/fj/a.doc", "fj/a.doc", ":81/fj/a.doc", "" })
        EXPECT_FALSE(messages::attachmentUrl("10.0.0.1", "80", QString::fromLatin1(path)).isValid())
            << path;
    EXPECT_FALSE(messages::attachmentUrl("10.0.0.1", "http", "/fj/a.doc").isValid());
}
