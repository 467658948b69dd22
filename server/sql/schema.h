#pragma once

#include <QString>

// Creates every table of the schema files (in file order) and, with demo data, loads the demo
// data. The files are compiled into the library, so the server needs no files beside it.
void initializeDatabase(const QString &databaseFile, bool withDemoData);
