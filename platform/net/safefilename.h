#pragma once

#include <QString>

// Local names for files whose names come from a server (photo names, attachment names,
// picture names): whatever the server sends, the file lands inside the folder the caller
// chose.
namespace net {

// The last part of a name after any "/" or "\", without a drive prefix ("C:"), with
// control characters removed and every other ":" turned into "_" (on Windows it would
// name a stream of another file). "." and ".." give an empty name, and so does a name with
// nothing left. Other characters, Chinese ones included, are kept.
QString safeFileName(const QString &name);

// A file name for a cache that keeps every name apart: the whole name, with "%", "/",
// "\", ":", control characters and a leading "." written as "%" and two hexadecimal
// digits, so that two
// different names never share a file ("a/1.jpg" and "b/1.jpg" stay two files) and none
// leaves its folder. "." and ".." give an empty name, and so does an empty one.
QString safeCacheFileName(const QString &name);

// folder + "/" + safeFileName(name), or an empty string when no safe name remains.
QString safeLocalPath(const QString &folder, const QString &name);

} // namespace net
