#include "server/sql/schema.h"

#include "server/sql/claimgenerator.h"
#include "server/sql/sqlengine.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

// Demo claims made by the generator when the demo data is loaded.
constexpr int kDemoClaims = 360;
const char *const kGeneratedClaimsMark = "generated claims";

QSet<QString> appliedFiles(SqlEngine &engine)
{
    QSet<QString> names;
    for (const PacketRow &row :
        engine.nativeQuery(QStringLiteral("select name from schema_files")).rows)
        names.insert(row.values.value(0).toString());
    return names;
}

void markApplied(SqlEngine &engine, const QString &name)
{
    engine.nativeExecute(QStringLiteral("insert into schema_files (name) values (?)"), { name });
}

// Runs each file of a resource folder once, in name order, each in its own transaction.
void runFiles(SqlEngine &engine, const QString &folder, QSet<QString> &applied)
{
    const QDir dir(QStringLiteral(":/server/") + folder);
    for (const QString &file :
        dir.entryList({ QStringLiteral("*.sql") }, QDir::Files, QDir::Name)) {
        const QString name = folder + u'/' + file;
        if (applied.contains(name))
            continue;
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            throw ServerError(QStringLiteral("Cannot read %1").arg(name).toStdString());
        const QString sql = QString::fromUtf8(f.readAll());
        engine.begin();
        try {
            engine.executeScript(sql);
            markApplied(engine, name);
            engine.commit();
        } catch (const ServerError &e) {
            engine.rollback();
            throw ServerError(QStringLiteral("%1: %2").arg(name, e.message()).toStdString());
        }
        applied.insert(name);
    }
}

} // namespace

void initializeDatabase(const QString &databaseFile, bool withDemoData)
{
    const ProcedureRegistry noProcedures;
    SqlEngine engine(databaseFile, noProcedures);
    // Each file runs once per database, so that files added later reach existing databases.
    engine.nativeExecute(QStringLiteral("create table if not exists schema_files ("
                                        "name varchar(100) not null primary key)"));
    QSet<QString> applied = appliedFiles(engine);
    runFiles(engine, QStringLiteral("schema"), applied);
    if (!withDemoData)
        return;
    runFiles(engine, QStringLiteral("seed"), applied);
    if (!applied.contains(QLatin1String(kGeneratedClaimsMark))) {
        generateClaims(engine, kDemoClaims);
        markApplied(engine, QLatin1String(kGeneratedClaimsMark));
    }
}
