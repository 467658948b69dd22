#pragma once

// The parts list the export tests write, and the independent readers that read the files
// back (Python libraries and command-line tools, run with QProcess).

#include "platform/dataset/clientdataset.h"
#include "platform/widgets/datagrid.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

void PrintTo(const QString &text, std::ostream *out);

namespace exporttest {

// The texts of the parts list as the grid shows them, hidden column left out: state,
// part number, name, quantity, amount, date, remark.
inline const QStringList titles { QStringLiteral("状态"), QStringLiteral("配件编号"),
    QStringLiteral("配件名称"), QStringLiteral("数量"), QStringLiteral("金额"),
    QStringLiteral("日期"), QStringLiteral("备注") };

// A remark holding a double quote, a comma, a tab and a line break.
inline const QString awkwardRemark = QStringLiteral("含\"引号\",逗号\t制表\r\n换行");

// Fills the dataset with four parts: a blanked state code ("1" 正常, "0" 禁用), codes with
// leading zeros, Chinese names, integer quantities, exact amounts shown "#0.00", dates as
// text and remarks; the hidden purchaser column holds "隐藏".
void makeParts(ClientDataSet &ds);

// The grid over it: the column table, the purchaser column hidden, and the cell hook that
// paints the state text over the blanked state cell.
void setUpGrid(DataGrid &grid, ClientDataSet &ds);

// The rows the grid shows for makeParts, as texts.
QList<QStringList> shownRows();

// A python3 that imports the module, or nullopt.
std::optional<QString> pythonWith(const QString &module);
// Runs a program; its standard output, or nullopt when it is missing or fails.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments);
QJsonDocument runPython(const QString &python, const QString &script, const QString &file);

// Reads every cell of the first sheet as {"v": value, "t": "s" text or "n" number}.
extern const QString openpyxlReader;
extern const QString xlrdReader;
// Reads a table as rows of texts.
extern const QString htmlReader;
extern const QString xmlReader;
extern const QString dbfReader;

// A cell of the JSON rows as text, numbers in their shortest form.
QString jsonText(const QJsonValue &value);
QList<QStringList> jsonTexts(const QJsonDocument &rows);

} // namespace exporttest
