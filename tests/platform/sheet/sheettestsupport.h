#pragma once

#include "platform/sheet/table.h"
#include "platform/sheet/tablewriter.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Readable failure messages for Qt texts and cells.
void PrintTo(const QString &text, std::ostream *out);
void PrintTo(const QVariant &value, std::ostream *out);

namespace sheettest {

// The table most tests write: Chinese text, codes with leading zeros, exact decimals,
// doubles, a date, empty cells, and values with quotes, commas, tabs and line breaks.
QList<sheet::Column> sampleColumns();
QList<sheet::Row> sampleRows();

// Writes columns and rows through the writer; fails the test on any error.
void writeAll(
    sheet::TableWriter &writer, const QList<sheet::Column> &columns, const QList<sheet::Row> &rows);

// A python3 that can import the module, or nullopt (the test then skips).
std::optional<QString> pythonWith(const QString &module);
// Runs a python script with arguments and parses what it prints as JSON.
QJsonDocument runPythonJson(
    const QString &python, const QString &script, const QStringList &arguments);
// Runs a program and returns its standard output, or nullopt when it is missing or fails.
std::optional<QByteArray> runProgram(const QString &program, const QStringList &arguments);

// The names of the files in a folder, hidden ones included.
QStringList filesIn(const QString &folder);

} // namespace sheettest
