#include "bench/claim_window/claimdatabase.h"

#include "server/sql/claimgenerator.h"
#include "server/sql/schema.h"
#include "server/sql/sqlengine.h"

#include <QFile>

#include <cstdio>
#include <stdexcept>

namespace {

qint64 claimsOf(SqlEngine &engine, const QString &supplierCode)
{
    return engine
        .nativeQuery(QStringLiteral("select count(*) from gzd where bjzzcdm = ?"), { supplierCode })
        .rows.value(0)
        .values.value(0)
        .toLongLong();
}

void generate(const QString &file, const QString &supplierCode, int claims)
{
    initializeDatabase(file, true);
    const ProcedureRegistry noProcedures;
    SqlEngine engine(file, noProcedures);
    // The generator shares its claims among the demo suppliers, so it runs until this one has
    // its count: a round of n claims adds at most n of the supplier's and never overshoots.
    for (qint64 missing = claims - claimsOf(engine, supplierCode); missing > 0;
         missing = claims - claimsOf(engine, supplierCode))
        generateClaims(engine, int(missing));
}

} // namespace

ClaimDatabase prepareClaimDatabase(const QString &file, const QString &supplierCode, int claims)
{
    if (!QFile::exists(file)) {
        std::printf("generating %d claims of supplier %s into %s\n", claims,
            qUtf8Printable(supplierCode), qUtf8Printable(file));
        std::fflush(stdout);
        const QString partial = file + QStringLiteral(".part");
        for (const char *suffix : { "", "-wal", "-shm" })
            QFile::remove(partial + QLatin1String(suffix));
        generate(partial, supplierCode, claims);
        // The engine is closed, so the journal is folded into the file; a companion that is
        // left moves with it.
        for (const char *suffix : { "-wal", "-shm" })
            if (QFile::exists(partial + QLatin1String(suffix)))
                QFile::rename(partial + QLatin1String(suffix), file + QLatin1String(suffix));
        if (!QFile::rename(partial, file))
            throw std::runtime_error(
                "cannot rename the generated database to " + file.toStdString());
    }

    const ProcedureRegistry noProcedures;
    SqlEngine engine(file, noProcedures);
    ClaimDatabase database;
    database.file = file;
    database.supplierClaims = claimsOf(engine, supplierCode);
    database.allClaims = engine.nativeQuery(QStringLiteral("select count(*) from gzd"))
                             .rows.value(0)
                             .values.value(0)
                             .toLongLong();
    database.earliestRepair = QDate::fromString(
        engine
            .nativeQuery(
                QStringLiteral("select min(xlrq) from gzd where bjzzcdm = ? and xlrq <> ''"),
                { supplierCode })
            .rows.value(0)
            .values.value(0)
            .toString(),
        QStringLiteral("yyyyMMdd"));
    return database;
}
