#pragma once

struct sqlite3;

// The collation of every text column, named "gbk": trailing blanks are ignored, ASCII letters
// compare without case, and the rest orders by the GBK (code page 936) bytes, which puts the
// common Chinese characters in pinyin order. Registered on every connection.
void registerTextCollation(sqlite3 *db);

// The comparison itself, on UTF-8 texts (negative, zero or positive).
int compareTexts(const char *a, int aLength, const char *b, int bLength);
