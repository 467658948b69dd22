#pragma once

class SqlEngine;

// Adds count generated claims (with their parts, labour and settlement rows) to the demo
// supplier's data, for benchmarks and load tests. Repeatable: the same count gives the same data.
void generateClaims(SqlEngine &engine, int count);
