#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>

// The fields of the claim condition dialog as the operator left them. Texts are taken as
// shown; the builder trims them. Date fields hold their shown text ("2026-09-__" while
// incomplete).
struct ClaimFilterInput
{
    QString recentDays = QStringLiteral("30"); // 近期索赔 … 天
    QString partNumber; // 零件号
    QString claimNumberFrom, claimNumberTo; // 申请单号
    QString productionFrom, productionTo; // 生产日期
    QString repairFrom, repairTo; // 修理日期
    QString saleFrom, saleTo; // 销售日期
    QString reviewFrom, reviewTo; // 审单日期
    QString mileageFrom, mileageTo; // 行驶里程
    QString settlementFrom, settlementTo; // 结算编号
    QString station; // 服务站号
    QString region; // 地区
    QString faultCategory; // 故障类别
    QString series; // 车系
    QString claimType; // 索赔类别
    QString engineNumber; // 发动机号
    QString damagedPart; // 故障件号
    bool serviceActivity = false; // 服务活动
    QString system; // 系统
    QString subsystem; // 子系统
    QString faultCause; // 故障原因
    QString faultPosition; // 故障部位
    QString make; // 厂牌
    QString financeAttribution; // 财务归属
};

// What the builder asks of its surroundings, each only when the inputs need it.
struct ClaimConditionSources
{
    QString serverDate; // yyyymmdd, the day 近期索赔 counts back from
    // The trimmed cssz '12' value: the damaged-part code prefix of service activities.
    std::function<QString()> serviceActivityPrefix;
    // The trimmed cssz '31' value: the lowest claim state shown.
    std::function<QString()> lowestState;
    // A complete date pair that does not parse: true (Yes) to correct it, which ends the
    // build; false (No) drops the pair. The argument is the kind word (销售, 生产, 修理, 审单).
    std::function<bool(const QString &kind)> askCorrectDate;
};

inline constexpr int kClaimConditionSlots = 13;

struct ClaimConditions
{
    enum class Outcome {
        Built,
        CorrectDates, // the operator chose to correct a date: no query
        BadNumber, // a text that must be a whole number is not; message says which
    };

    Outcome outcome = Outcome::Built;
    QString message; // for BadNumber
    std::array<QString, kClaimConditionSlots> slotTexts; // slot n at index n - 1
    QString condition; // ClaimQueryCondition: every condition followed by " and "
    QString extraTables; // ClaimQueryExtraTables
};

// The claim type code of the chosen or typed 索赔类别 text: 正常索赔 '', 特殊索赔 '3',
// 续保索赔 '2', 备件索赔 '2', 商品车索赔 '1'; any other text is the 正常索赔 code.
QString claimTypeCode(const QString &text);

// The question shown for a complete date pair that does not parse.
QString dateFormatQuestion(const QString &kind);

// The pieces the claim condition dialog and the analysis dialog read their fields with.
// A date pair counts when both fields are filled completely (no "_" shown).
bool datePairCounts(const QString &from, const QString &to);
// Both dates of a counting pair as yyyymmdd, or nullopt when either does not parse.
std::optional<std::pair<QString, QString>> parsedDatePair(const QString &from, const QString &to);
// The trimmed text as a whole number, or nullopt when it is none.
std::optional<qlonglong> wholeNumber(const QString &text);
// The message of a mileage range that is no pair of whole numbers.
QString mileageNotWholeMessage();

// Builds the conditions of the claim query from the dialog's fields.
ClaimConditions buildClaimConditions(
    const ClaimFilterInput &input, const ClaimConditionSources &sources);
