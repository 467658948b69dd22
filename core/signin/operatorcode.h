#pragma once

#include <QString>
#include <QVariant>

// The code of the first operator, and of a new one when the largest code is not a number.
inline constexpr char kFirstOperatorCode[] = "600001";

// What reads the largest operator code of every supplier, under the column name bh.
QString largestOperatorCodeSql();

// The code after the largest one: that number plus 1 with leading zeros to six digits, or
// kFirstOperatorCode when there is no operator yet (null or empty) or it is not a number.
QString nextOperatorCode(const QVariant &largest);
