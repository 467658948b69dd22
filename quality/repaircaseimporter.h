#pragma once

#include <QString>

#include <exception>
#include <functional>

class ClientDataSet;

// The import of repair cases from a workbook into the case list's dataset: every case whose
// number is not on the server yet is appended confirmed and the whole lot applied at once.
// Either every appended case reaches the server or none stays in the dataset: a workbook
// that cannot be read, a bad row, a refused apply or a lost connection takes all of them
// out again, so that no unsent row looks imported, and says why.
namespace repaircase {

struct ImportOutcome
{
    bool imported = false;
    int appended = 0;
    QString failure; // the message for the operator when nothing was imported
    std::exception_ptr connectionError; // a lost connection, for the application's handler
};

// Called with the work done and the work in all (rows checked plus rows appended).
using ImportProgress = std::function<void(int done, int total)>;

// What an import needs besides the workbook: the open list dataset, the data module's scratch
// dataset for the queries, and the signed-in supplier whose cases alone a workbook may hold.
struct ImportTarget
{
    ClientDataSet &cases;
    ClientDataSet &lookup;
    QString supplierCode;
    QString supplierName;
};

ImportOutcome importCases(
    const ImportTarget &target, const QString &workbook, const ImportProgress &progress = {});

} // namespace repaircase
