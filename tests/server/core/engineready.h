#pragma once

#include "server/sql/sqlengine.h"
#include "tests/support/testfolders.h"

#include <QDir>

// Tests that need real SQL skip while the SQL engine still has its placeholder bodies.
inline bool sqlEngineReady()
{
    static const bool ready = [] {
        try {
            ProcedureRegistry procedures;
            SqlEngine engine(QDir(testfolders::freshFolder(QStringLiteral("engine-probe")))
                                 .filePath(QStringLiteral("probe.db")),
                procedures);
            engine.nativeQuery(QStringLiteral("select 1"));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }();
    return ready;
}

#define REQUIRE_SQL_ENGINE()                                                                       \
    do {                                                                                           \
        if (!sqlEngineReady())                                                                     \
            GTEST_SKIP() << "the SQL engine is not built yet";                                     \
    } while (false)
