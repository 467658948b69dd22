#pragma once

#include <QDate>
#include <QString>

// A generated claim database with a given number of claims of one supplier, beside the demo
// data's stations, categories and parameters.
struct ClaimDatabase
{
    QString file;
    qint64 supplierClaims = 0; // every claim of the supplier, rejected ones included
    qint64 allClaims = 0;
    QDate earliestRepair; // of the supplier's claims
};

// Reuses the file when it exists; otherwise generates it, under a temporary name first so an
// interrupted generation is never taken for a finished one. Throws what the engine throws.
ClaimDatabase prepareClaimDatabase(const QString &file, const QString &supplierCode, int claims);
