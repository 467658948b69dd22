#pragma once

#include <QString>

// Creates every table of the schema files (in file order) and, with demo data, loads the demo
// data files and generates the demo claims. The files are compiled into the library, so the
// server needs no files beside it. Each file runs once per database (a table records which),
// so files added later reach existing databases and a second call adds nothing.
//
// Decimal columns get triggers that round what is written to their scale and refuse what
// exceeds their precision; they call the engine's functions, so the database is written only
// through SqlEngine connections.
void initializeDatabase(const QString &databaseFile, bool withDemoData);
