#pragma once

#include <QDate>

class SqlEngine;

// Adds count generated claims of the demo suppliers, with their labour and material lines, a
// repair-archive visit for some of them and the monthly settlements of the settled ones, for
// the demo and for benchmarks. Repair dates fall in the fourteen months up to lastDay; the same
// count and day on the same database give the same data. The parts, models and faulty-part
// codes the claims name are added to the catalogue when missing; the stations and fault
// categories are read from the database.
void generateClaims(SqlEngine &engine, int count, const QDate &lastDay);
// The same up to today.
void generateClaims(SqlEngine &engine, int count);
