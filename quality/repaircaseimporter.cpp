#include "quality/repaircaseimporter.h"

#include "platform/dataset/clientdataset.h"
#include "platform/remote/remoteconnection.h"
#include "platform/sheet/workbookreader.h"
#include "quality/repaircase.h"
#include "quality/repaircaseimport.h"

#include <QHash>
#include <QSet>

#include <iterator>

namespace repaircase {
namespace {

// Rows checked or appended between two reports of progress.
constexpr int kBatch = 500;
// Numbers per existence query: one round trip for a few batches, each round trip costing far
// more than a number in it; the query stays a small part of the longest text the server takes.
constexpr int kNumbersPerQuery = 4 * kBatch;

// Progress goes by batches, as the appending reports it.
void reportChecked(const ImportProgress &progress, int from, int to, int total)
{
    for (int done = from; progress && done < to;) {
        done = qMin(done + kBatch, to);
        progress(done, total);
    }
}

QSet<QString> existingKeys(
    ClientDataSet &lookup, const QList<ImportRow> &rows, const ImportProgress &progress, int total)
{
    // New cases are mostly numbered past every stored one: one query then tells that none of
    // them is stored.
    if (const auto range = asciiNumberRange(rows)) {
        lookup.reopen(numbersInRangeSql(range->first, range->second));
        const bool noneStored = lookup.fieldByName(QStringLiteral("n"))->asInteger() == 0;
        lookup.close();
        if (noneStored) {
            reportChecked(progress, 0, int(rows.size()), total);
            return {};
        }
    }
    QSet<QString> keys;
    for (int start = 0; start < rows.size(); start += kNumbersPerQuery) {
        const int end = qMin<int>(start + kNumbersPerQuery, int(rows.size()));
        QStringList numbers;
        numbers.reserve(end - start);
        for (int i = start; i < end; ++i)
            numbers.append(rows.at(i).number());
        lookup.reopen(existingNumbersSql(numbers));
        Field *number = lookup.fieldByName(QStringLiteral("bh"));
        for (lookup.first(); !lookup.eof(); lookup.next())
            keys.insert(numberKey(number->asString()));
        lookup.close();
        reportChecked(progress, start, end, total);
    }
    return keys;
}

// Takes the appended cases out again; the dataset's older unsent changes stay as they were.
void withdraw(ClientDataSet &cases, bool hadOlderChanges, const QSet<QString> &appendedKeys)
{
    if (cases.state() == DataSetState::Insert || cases.state() == DataSetState::Edit)
        cases.cancel();
    if (!hadOlderChanges) {
        cases.cancelUpdates();
        return;
    }
    Field *number = cases.fieldByName(QStringLiteral("bh"));
    for (int recNo = cases.recordCount(); recNo >= 1; --recNo) {
        cases.setRecNo(recNo);
        if (cases.updateStatus() == RowState::Inserted
            && appendedKeys.contains(numberKey(number->asString())))
            cases.revertRecord();
    }
}

QString refusal(ClientDataSet &cases, const QHash<QString, int> &sheetRowOf)
{
    Field *number = cases.fieldByName(QStringLiteral("bh"));
    for (int recNo = 1; recNo <= cases.recordCount(); ++recNo) {
        cases.setRecNo(recNo);
        if (cases.isRejected())
            return refusedRowReason(sheetRowOf.value(numberKey(number->asString())),
                number->asString(), cases.rejectMessage());
    }
    return QStringLiteral("服务器拒绝了导入的案例");
}

} // namespace

ImportOutcome importCases(
    const ImportTarget &target, const QString &workbook, const ImportProgress &progress)
{
    ClientDataSet &cases = target.cases;
    ImportOutcome outcome;
    QString error;
    const std::optional<QList<sheet::Row>> sheet = sheet::readFirstSheet(workbook, error);
    if (!sheet) {
        outcome.failure = importFailureText(error);
        return outcome;
    }
    ImportRows read = importRows(*sheet);
    if (read.failure.isEmpty())
        read.failure = foreignRowFailure(read.rows, target.supplierCode, target.supplierName);
    if (!read.failure.isEmpty()) {
        outcome.failure = importFailureText(read.failure);
        return outcome;
    }

    const bool hadOlderChanges = cases.changeCount() > 0;
    ImportRows toAppend;
    try {
        const int checks = int(read.rows.size());
        toAppend
            = rowsToAppend(read.rows, existingKeys(target.lookup, read.rows, progress, checks));
        if (!toAppend.failure.isEmpty()) {
            outcome.failure = importFailureText(toAppend.failure);
            return outcome;
        }
        const int total = checks + int(toAppend.rows.size());
        QList<Field *> fields;
        for (const char *name : kImportFields)
            fields.append(cases.fieldByName(QString::fromLatin1(name)));
        Field *state = cases.fieldByName(QStringLiteral("zt"));
        cases.disableControls();
        try {
            for (const ImportRow &row : toAppend.rows) {
                cases.append();
                for (int i = 0; i < fields.size(); ++i)
                    fields.at(i)->setValue(
                        i == 4 ? QVariant(row.mileage) : QVariant(row.texts.at(i)));
                state->setValue(QStringLiteral("1"));
                cases.post();
                ++outcome.appended;
                if (progress
                    && (outcome.appended % kBatch == 0 || outcome.appended == total - checks))
                    progress(checks + outcome.appended, total);
            }
        } catch (...) {
            cases.enableControls();
            throw;
        }
        cases.enableControls();
        if (cases.applyUpdates(0) == 0) {
            outcome.imported = true;
            return outcome;
        }
        QHash<QString, int> sheetRowOf;
        for (const ImportRow &row : std::as_const(toAppend.rows))
            sheetRowOf.insert(numberKey(row.number()), row.sheetRow);
        outcome.failure = importFailureText(refusal(cases, sheetRowOf));
    } catch (const std::exception &failure) {
        outcome.failure = importFailureText(QString::fromUtf8(failure.what()));
        if (dynamic_cast<const NetworkError *>(&failure)
            || dynamic_cast<const NoServerError *>(&failure))
            outcome.connectionError = std::current_exception();
    }
    if (cases.isActive()) {
        // The keys only a failure needs: those of the rows appended before it.
        QSet<QString> appendedKeys;
        for (int i = 0; i < outcome.appended; ++i)
            appendedKeys.insert(numberKey(toAppend.rows.at(i).number()));
        withdraw(cases, hadOlderChanges, appendedKeys);
    }
    outcome.appended = 0;
    return outcome;
}

} // namespace repaircase
