#include "server/sql/schema.h"

void initializeDatabase(const QString &, bool) { }
