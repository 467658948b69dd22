#pragma once

#include <QString>

namespace net {

// Removes the user information of every address in a text: for each "scheme://" the
// characters up to and including the last "@" before the next "/" or blank go. The last
// "@", not the first, because a password may hold an "@" that its writer did not encode.
// Every error text this layer produces goes through it; callers pass any text that may
// hold an address through it before it reaches a log line or a message.
QString stripUrlCredentials(const QString &text);

} // namespace net
