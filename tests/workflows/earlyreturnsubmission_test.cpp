/*
 * Checks the early-return submission rules in two layers. The first layer calls the pure helpers
 * directly with literal inputs: deadline refusals, ticked-line checks, reminder numbering and the
 * fixed message texts. The second layer uses a fixture that seeds tables through run() and opens
 * client data sets on the workflow server. Those tests cover filling a request's shipment weight
 * and insurance, adding station reminders, and the claim-flag and logistics hand-over procedures.
 */
#include "tests/workflows/workflowserverfixture.h"

#include "workflows/earlyreturnsubmission.h"

namespace {

using namespace earlyreturn;

TEST(EarlyReturnDeadline, ThePreviousMonthCrossesTheYear)
{
    // previousMonth takes a yyyyMMdd day and returns the yyyyMM of the month before. Any day of a
    // month gives the same result, and a January day rolls back to December of the year before.
    EXPECT_EQ(previousMonth(QStringLiteral("20260305")), QStringLiteral("202602"));
    EXPECT_EQ(previousMonth(QStringLiteral("20260331")), QStringLiteral("202602"));
    EXPECT_EQ(previousMonth(QStringLiteral("20260110")), QStringLiteral("202512"));
}

TEST(EarlyReturnDeadline, ShippingAndScrapDeadlinesAtTheirBoundaries)
{
    // Each row is one call to deadlineRefusal. noReturnLines picks the scrap rule instead of the
    // shipping rule.
    const struct
    {
        bool noReturnLines;
        const char *claim;
        const char *repaired;
        const char *today;
        DeadlineRefusal refusal;
    } cases[] = {
        { false, "202602000001", "20260219", "20260305", DeadlineRefusal::ShippingTimePassed },
        { false, "202602000001", "20260220", "20260305", DeadlineRefusal::None },
        { false, "202512000001", "20251219", "20260110", DeadlineRefusal::ShippingTimePassed },
        { false, "202512000001", "20251220", "20260110", DeadlineRefusal::None },
        { false, "202602000001", "20260219", "20260331", DeadlineRefusal::ShippingTimePassed },
        // The scrap deadline looks at the claim's month alone, not at the repair date.
        { true, "202601000009", "20260301", "20260305", DeadlineRefusal::ScrapTimePassed },
        { true, "202602000009", "20260101", "20260305", DeadlineRefusal::None },
        { true, "202512000009", "20251201", "20260110", DeadlineRefusal::None },
    };
    // With the day argument "20", the shipping rule compares the repair date with that day of the
    // month before today. A repair on the 19th of that month is refused and one on the 20th
    // passes, also across a year change, and today's own day does not move the cutoff. The scrap
    // rule passes a claim from the month before today and refuses one from two months back.
    for (const auto &c : cases)
        EXPECT_EQ(deadlineRefusal(c.noReturnLines, QString::fromLatin1(c.claim),
                      QString::fromLatin1(c.repaired), QString::fromLatin1(c.today),
                      QStringLiteral("20")),
            c.refusal)
            << c.claim << " " << c.repaired << " " << c.today;
    // The expected messages end in three spaces, so any trimming inside deadlineMessage would fail
    // these checks.
    EXPECT_EQ(deadlineMessage(DeadlineRefusal::ScrapTimePassed),
        QStringLiteral("该材料已过报废时间，无法调返！   "));
    EXPECT_EQ(deadlineMessage(DeadlineRefusal::ShippingTimePassed),
        QStringLiteral("该材料已过发运时间，无法调返！   "));
}

TEST(EarlyReturnSubmit, TickedLinesAreCheckedBeforeAnythingIsAsked)
{
    using Outcome = LinesCheck::Outcome;
    // Each RequestLine is a tick value followed by a part name. Only "1" counts as ticked, so both
    // "" and "0" count as unticked.
    const QList<RequestLine> allTicked { { "1", "制动盘" }, { "1", "制动片" } };
    const QList<RequestLine> oneUnticked { { "1", "制动盘" }, { "", " 制动片 " }, { "0", "螺栓" } };
    const QList<RequestLine> noneTicked { { "", "制动盘" } };
    // The second argument decides what unticked lines mean: with "0" every line must be ticked,
    // with "1" the user is asked. It is trimmed, so " 1 " acts as "1".
    EXPECT_EQ(checkRequestLines(allTicked, "0").outcome, Outcome::Pass);
    EXPECT_EQ(checkRequestLines(noneTicked, "1").outcome, Outcome::NoneTicked);
    EXPECT_EQ(
        checkRequestLines(noneTicked, "1").message, QStringLiteral("必须选择一个提前返件材料！"));
    // An empty list reports NoneTicked, the same as a list with no ticks.
    EXPECT_EQ(checkRequestLines({}, "1").outcome, Outcome::NoneTicked);
    const LinesCheck mustTick = checkRequestLines(oneUnticked, "0");
    EXPECT_EQ(mustTick.outcome, Outcome::AllMustBeTicked);
    EXPECT_EQ(mustTick.message,
        QStringLiteral("该条件下提出的提返单\"提前返回标志\"所有材料必须全部进行勾选才能提出！"));
    const LinesCheck ask = checkRequestLines(oneUnticked, " 1 ");
    EXPECT_EQ(ask.outcome, Outcome::AskAboutUnticked);
    // The question lists each unticked name trimmed and followed by " / ", in list order, between
    // a fixed first line and a fixed last line.
    EXPECT_EQ(ask.message,
        QStringLiteral("材料：\n制动片 / 螺栓 / \n未勾选提前返件标志，确定继续提交吗？"));
}

TEST(EarlyReturnSubmit, ReminderNumbersNeverRestartAndTheTextsAreExact)
{
    // A number is the four-digit year of today followed by a six-digit sequence. The next number
    // adds one to the trimmed last number's sequence and puts today's year in front. So 2025000123
    // becomes 2026000124 instead of restarting, 2026099999 becomes 2026100000, and an empty last
    // number starts at 000001.
    const char *const cases[][3] = {
        { "", "20260918", "2026000001" },
        { "2025000123", "20260105", "2026000124" },
        { " 2026000123 ", "20261215", "2026000124" },
        { "2026099999", "20261215", "2026100000" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(nextReminderNumber(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])),
            QString::fromLatin1(c[2]))
            << c[0];
    // approvalNote puts the given phone text just before the closing full stop.
    EXPECT_EQ(approvalNote(QStringLiteral("123")),
        QStringLiteral("请尽快寄出，寄出后填写发运信息、照片上传后将单据保持\"已发运\"状态，不明事"
                       "宜拨打123。"));
    // The failure text joins a fixed line and the reason with "\n\r", in that order.
    EXPECT_EQ(logisticsFailureText(QStringLiteral("无数据")),
        QStringLiteral("发送到物流系统失败，请重新点击保存！\n\r原因：无数据"));
}

// Fixture for the server-backed tests: one command data set for lookups and procedures, plus
// header and line data sets for the request, all on the shared socket connection.
class SubmissionServerTest : public WorkflowServerTest
{
protected:
    void SetUp() override
    {
        WorkflowServerTest::SetUp();
        m_command.setConnection(&m_dm.SocketConnection1);
        // The command set and the two request sets use different providers. The code under test
        // receives m_command separately for its own lookups.
        m_command.setProviderName(QStringLiteral("DSP_pzbg"));
        for (ClientDataSet *dataSet : { &m_header, &m_lines }) {
            dataSet->setConnection(&m_dm.SocketConnection1);
            dataSet->setProviderName(QStringLiteral("DSP_czyzc"));
        }
        // The station's cp is stored with spaces around it, so the tests can see it come back
        // trimmed.
        run("insert into fwzk (fwzh, fwzjc, cp) values ('37001', '济南鸿通', ' 天越 ')");
        // A claim with spje 1860.50 and cwgs set, which CalcShipment copies into the request
        // header when insurance applies.
        run("insert into gzd (fwzh, sqdh, bjzzcdm, spje, cwgs) values "
            "('37001', '202612000001', '100856', 1860.50, '国内')");
        // P1 weighs 4.8 and has an empty sfbj; P2 weighs 0.25 with sfbj '1'. These rows drive the
        // line weights and decide whether the claim is insured.
        run("insert into wlfyclk (clh, zl, sfbj) values ('P1', 4.8, ''), ('P2', 0.25, '1')");
        run("insert into tqfj (fwzh, sqdh, zt) values ('37001', '202612000001', '1')");
    }

    // Inserts the given tqfjcl value tuples, then opens the header in edit state and the lines
    // ordered by bh as read-only. This is the state CalcShipment receives them in.
    void openRequest(const char *lines)
    {
        m_server.execute(QStringLiteral("insert into tqfjcl (fwzh, sqdh, bh, clh, cls, tqfjbz, "
                                        "fyzl) values ")
            + QString::fromUtf8(lines));
        m_header.setCommandText(QStringLiteral("select * from tqfj"));
        m_header.open();
        m_header.edit();
        m_lines.setCommandText(QStringLiteral("select * from tqfjcl order by bh"));
        m_lines.open();
        m_lines.setReadOnly(true);
    }

    // Returns each line's fyzl as displayed text, in bh order.
    QStringList weights()
    {
        QStringList values;
        const int column = m_lines.fieldByName(QStringLiteral("fyzl"))->index();
        for (int row = 0; row < m_lines.recordCount(); ++row)
            values << m_lines.textAt(row, column);
        return values;
    }

    ClientDataSet m_command;
    ClientDataSet m_header;
    ClientDataSet m_lines;
};

TEST_F(SubmissionServerTest, CalcShipmentWeighsTickedPartsAndInsuresTheClaimOnce)
{
    // A ticked insured part, a ticked uninsured one, a ticked part without logistics data
    // (keeps its 7.00) and an unticked one (always 0).
    openRequest("('37001', '202612000001', 1, 'P2', 4, '1', 0), "
                "('37001', '202612000001', 2, 'P1', 2, '1', 0), "
                "('37001', '202612000001', 3, 'P9', 1, '1', 7), "
                "('37001', '202612000001', 4, 'P1', 3, '', 5)");
    // Traced: P2 is 4 × 0.25 = 1.00 and P1 is 2 × 4.8 = 9.60. P9 has no wlfyclk row, so its 7
    // stays, and the unticked P1 line becomes 0.00.
    CalcShipment(m_header, m_lines, QStringLiteral("tqfjbz"), m_command);
    EXPECT_EQ(weights(), (QStringList { "1.00", "9.60", "7.00", "0.00" }));
    // The header weight of 10.6 is 1.00 plus 9.60, so the kept 7.00 of the part without logistics
    // data is not added.
    EXPECT_DOUBLE_EQ(m_header.fieldByName(QStringLiteral("fyzl"))->asFloat(), 10.6);
    // The ticked P2 has sfbj '1', so bjje takes the claim's spje of 1860.50 exactly, as a
    // two-place decimal.
    EXPECT_EQ(m_header.fieldByName(QStringLiteral("bjje"))->asDecimal(), Decimal(186050, 2));
    EXPECT_EQ(m_header.fieldByName(QStringLiteral("cwgs"))->asString(), QStringLiteral("国内"));
    EXPECT_EQ(m_header.fieldByName(QStringLiteral("cp"))->asString(), QStringLiteral("天越"));
    // CalcShipment leaves the lines read-only again, on the first record, after walking them.
    EXPECT_TRUE(m_lines.isReadOnly());
    EXPECT_EQ(m_lines.recNo(), 1);
}

TEST_F(SubmissionServerTest, NoTickedInsuredPartInsuresNothingAndKeepsTheRequestsOwnTexts)
{
    // These header values must survive, because no ticked line is insured in this test.
    run("update tqfj set cwgs='出口', cp='天越商用'");
    openRequest("('37001', '202612000001', 1, 'P1', 1, '1', 0), "
                "('37001', '202612000001', 2, 'P2', 1, '', 0)");
    CalcShipment(m_header, m_lines, QStringLiteral("tqfjbz"), m_command);
    // Only the uninsured P1 is ticked; the insured P2 line is unticked, so bjje stays zero.
    EXPECT_EQ(m_header.fieldByName(QStringLiteral("bjje"))->asDecimal(), Decimal(0, 0));
    EXPECT_EQ(m_header.fieldByName(QStringLiteral("cwgs"))->asString(), QStringLiteral("出口"));
    EXPECT_EQ(m_header.fieldByName(QStringLiteral("cp"))->asString(), QStringLiteral("天越商用"));
    // An unknown station gives an empty brand, not an error.
    EXPECT_EQ(GetStationBrand(QStringLiteral("99999"), m_command), QString());
}

TEST_F(SubmissionServerTest, RemindersContinueTheNumbering)
{
    AddStationReminder(QStringLiteral("37001"), QStringLiteral("贵站有一张单据"),
        QStringLiteral("华锐制动"), QStringLiteral("王丽娟"), QStringLiteral("20261215"),
        m_command);
    // A number from the year before is added and the first reminder's number removed, so the
    // second call has to continue from 2025000123. The inserted row has no fwzh, so the final
    // query sees only the second reminder.
    run("insert into ywtx (bh) values ('2025000123')");
    run("delete from ywtx where bh='2026000001'");
    AddStationReminder(QStringLiteral("37001"), QStringLiteral("贵站有一张单据"),
        QStringLiteral("华锐制动"), QStringLiteral("王丽娟"), QStringLiteral("20261215"),
        m_command);
    const DataPacket rows = m_server.query(
        QStringLiteral("select bh, fwzh, bt, bm, rq, zt, lb, lxr from ywtx where fwzh='37001'"));
    ASSERT_EQ(rows.rows.size(), 1);
    QStringList values;
    for (const QVariant &value : rows.rows[0].values)
        values << value.toString();
    // The columns show where the arguments land: station in fwzh, the second argument in bt, the
    // third in bm, the date in rq and the fourth in lxr, with zt "0" and lb empty.
    EXPECT_EQ(values,
        (QStringList {
            "2026000124", "37001", "贵站有一张单据", "华锐制动", "20261215", "0", "", "王丽娟" }));
}

TEST_F(SubmissionServerTest, TheClaimFlagAndTheLogisticsHandOverAnswerAsTheEditorReadsThem)
{
    // Closes first, so each call runs the procedure again with the new claim number and reads zt
    // from its result.
    auto flag = [&](const char *claim) {
        m_command.close();
        m_command.setCommandText(
            QStringLiteral("exec pro_UpTqfjbz '37001', '%1', '1'").arg(QLatin1String(claim)));
        m_command.open();
        return m_command.fieldByName(QStringLiteral("zt"))->asString();
    };
    EXPECT_EQ(flag("202612000001"), QStringLiteral("1"));
    // Flagging an existing claim also sets its tqfjbz in gzd.
    EXPECT_EQ(count("select count(*) from gzd where tqfjbz='1'"), 1);
    // An unknown claim number answers "0".
    EXPECT_EQ(flag("202612999999"), QStringLiteral("0"));

    // Runs the hand-over procedure for the request and reads back the wlfssm text it writes into
    // tqfj.
    auto handOver = [&] {
        m_command.close();
        m_command.setCommandText(
            QStringLiteral("exec proc_yfsc_tqfj '37001', '一厂', '202612000001', '王丽娟'"));
        m_command.execute();
        return m_server.query(QStringLiteral("select wlfssm from tqfj"))
            .rows[0]
            .values[0]
            .toString();
    };
    // P7 and P8 both lack a wlfyclk row, but only the ticked P8 is reported; P1 has a row.
    run("insert into tqfjcl (fwzh, sqdh, bh, clh, tqfjbz) values "
        "('37001', '202612000001', 1, 'P1', '1'), ('37001', '202612000001', 2, 'P7', ''), "
        "('37001', '202612000001', 3, 'P8', '1')");
    EXPECT_EQ(handOver(), QStringLiteral("零件P8没有物流基础数据，物流系统不能受理"));
    // Once P8 has logistics data, the procedure leaves wlfssm empty.
    run("insert into wlfyclk (clh) values ('P8')");
    EXPECT_EQ(handOver(), QString());
}

} // namespace
