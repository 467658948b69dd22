#pragma once

#include <QString>
#include <QVector>

#include <functional>

// The fields of the claim analysis dialog as the operator left them. The builder trims them;
// date fields hold their shown text ("2026-09-__" while incomplete).
struct AnalysisFilterInput
{
    QString claimNumberFrom, claimNumberTo; // 申请单号
    QString productionFrom, productionTo; // 生产日期
    QString repairFrom, repairTo; // 修理日期
    QString mileageFrom, mileageTo; // 行驶里程
    QString faultCategory; // 故障类别
    QString region; // 地区
    QString series; // 车系
    QString partNumber; // 零件号
    QString claimType; // 索赔类别
    QString attribution; // 归属
};

// The table a condition needs beside gzd, joined on its key.
enum class AnalysisTable {
    None,
    FaultCategory, // gzlb on code and group
    Station, // fwzk
    Model, // xhk
};

// One condition of the analysis, with the table it reads.
struct AnalysisTerm
{
    QString predicate; // without its join and without " and "
    AnalysisTable table = AnalysisTable::None;
};

// The conditions of one analysis, kept as a structure so that a dimension query that joins
// one of the tables itself can leave out that table and its join.
struct AnalysisConditions
{
    enum class Outcome {
        Built,
        CorrectDates, // the operator chose to correct a date: no query
        BadNumber, // message says which
    };

    Outcome outcome = Outcome::Built;
    QString message;
    QVector<AnalysisTerm> terms; // in slot order, the exclusion of rejected claims last
    QVector<AnalysisTable> tables; // in the order the conditions added them

    // Every condition (with the join of its table) followed by " and ", leaving out the join
    // of a table the query joins itself.
    QString conditionText(AnalysisTable joinedByQuery = AnalysisTable::None) const;
    // The tables for the FROM list, each comma-prefixed (",gzlb", ",fwzk", ",xhk "), without
    // the one the query joins itself.
    QString extraTablesText(AnalysisTable joinedByQuery = AnalysisTable::None) const;
};

struct AnalysisConditionSources
{
    // A complete date pair that does not parse: true (Yes) to correct it, which ends the
    // build; false (No) drops the pair. The argument is the kind word (生产, 修理).
    std::function<bool(const QString &kind)> askCorrectDate;
};

// Builds the analysis conditions from the dialog's fields.
AnalysisConditions buildAnalysisConditions(
    const AnalysisFilterInput &input, const AnalysisConditionSources &sources);
