#include "tests/platform/sheet/sheettestsupport.h"

#include "platform/text/decimal.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QVariant &value, std::ostream *out)
{
    if (!value.isValid())
        *out << "null";
    else
        *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}

namespace sheettest {

using sheet::Alignment;
using sheet::Column;
using sheet::ColumnKind;
using sheet::Row;

QList<Column> sampleColumns()
{
    return {
        { QStringLiteral("编号"), ColumnKind::Text, 8, Alignment::Left, -1 },
        { QStringLiteral("配件名称"), ColumnKind::Text, 20, Alignment::Left, -1 },
        { QStringLiteral("金额"), ColumnKind::Number, 12, Alignment::Right, 2 },
        { QStringLiteral("数量"), ColumnKind::Number, 6, Alignment::Center, -1 },
        { QStringLiteral("日期"), ColumnKind::Date, 10, Alignment::Left, -1 },
        { QStringLiteral("备注"), ColumnKind::Text, 30, Alignment::Left, -1 },
    };
}

QList<Row> sampleRows()
{
    return {
        { QStringLiteral("000123"), QStringLiteral("前轮轴承"),
            QVariant::fromValue(Decimal(123450, 2)), 3.0, QStringLiteral("2026-12-15"),
            QStringLiteral("含\"引号\"，逗号,和\t制表符") },
        { QStringLiteral("0042"), QStringLiteral("刹车片\r\n第二行"),
            QVariant::fromValue(Decimal(-5, 2)), 0.1, QStringLiteral(""), QVariant() },
        { QStringLiteral("A-7"), QVariant(), QVariant(), QVariant(), QVariant(),
            QStringLiteral("line one\nline two") },
    };
}

void writeAll(sheet::TableWriter &writer, const QList<Column> &columns, const QList<Row> &rows)
{
    ASSERT_TRUE(writer.begin(columns)) << writer.errorString().toStdString();
    for (const Row &row : rows)
        ASSERT_TRUE(writer.addRow(row)) << writer.errorString().toStdString();
    ASSERT_TRUE(writer.finish()) << writer.errorString().toStdString();
}

std::optional<QByteArray> runProgram(const QString &program, const QStringList &arguments)
{
    const QString found
        = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(found, arguments);
    if (!process.waitForFinished(100000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(5000);
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

std::optional<QString> pythonWith(const QString &module)
{
    // The first python3 on the path may be a private installation without the system's
    // packages; the system one is tried after it.
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates.append(onPath);
    candidates.append(QStringLiteral("/usr/bin/python3"));
    for (const QString &python : candidates) {
        if (!QFile::exists(python))
            continue;
        QProcess process;
        process.start(python, { QStringLiteral("-c"), QStringLiteral("import ") + module });
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0)
            return python;
    }
    return std::nullopt;
}

QJsonDocument runPythonJson(
    const QString &python, const QString &script, const QStringList &arguments)
{
    const std::optional<QByteArray> out
        = runProgram(python, QStringList { QStringLiteral("-c"), script } + arguments);
    if (!out)
        return QJsonDocument();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out->left(500).toStdString();
    return document;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace sheettest
