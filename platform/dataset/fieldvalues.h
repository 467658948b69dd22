#pragma once

#include "platform/remote/datapacket.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace dataset {

// Conversions and comparisons of field values, shared by fields, filters, sorting and
// locating.

// The value in the representation of the kind (see datapacket.h); nullopt when it has no
// such form. A null stays null.
std::optional<QVariant> convertValue(const QVariant &value, FieldType type, int scale);

// The order key of a text under the server's collation: trailing blanks ignored, ASCII
// case ignored, GBK byte order.
QByteArray collationKey(const QString &text);
// The same key from the text's UTF-8 bytes (ASCII texts need no decoding).
QByteArray collationKeyUtf8(const QByteArray &utf8);

// A total order over values of one field: null first, numbers by value, texts by the
// collation, the rest by their natural order.
int compareValues(const QVariant &left, const QVariant &right);

bool isNumeric(const QVariant &value);
// Both numbers: exact where both are integers or decimals, else as doubles.
int compareNumbers(const QVariant &left, const QVariant &right);

} // namespace dataset

// Callers outside this folder already use the order by its plain name.
using dataset::compareValues;
