#pragma once

// The text functions whose answer depends on the text collation (textcollation.h), so that
// they agree with the comparisons: ASCII letters match without case.
//   tv_charindex(needle, haystack)  1-based character position of needle, 0 when absent
//   tv_replace(text, from, to)      every occurrence of from replaced, found without case
//   like(pattern, value[, escape])  SQL LIKE with % and _; trailing blanks of the value are
//                                   ignored, as the collation ignores them
// Registered on every connection by registerSqlFunctions().

#include <QByteArrayView>

#include <optional>

struct sqlite3;

void registerCollatedFunctions(sqlite3 *db);

// The matching itself, on UTF-8 texts; escape is the escape character, if any.
bool likeMatches(QByteArrayView pattern, QByteArrayView value, std::optional<char32_t> escape);
