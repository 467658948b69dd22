#pragma once

#include "server/sql/sqlengine.h"

#include <QDateTime>

#include <memory>

// A fresh database with the whole schema and a few rows, on an engine whose clock stands at
// 2026-12-15 10:30:20.
class SqlFixture
{
public:
    SqlFixture();
    SqlEngine &engine() { return *m_engine; }
    ProcedureRegistry &procedures() { return m_procedures; }
    // Runs client text and gives the first column of the first row.
    QVariant scalar(const QString &clientSql, const Params &params = {});

    static QDateTime now();

private:
    ProcedureRegistry m_procedures;
    std::unique_ptr<SqlEngine> m_engine;
};
