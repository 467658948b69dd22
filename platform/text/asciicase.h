#pragma once

#include <QString>

namespace text {

// Upper case of the ASCII letters only, as the Windows class library's UpperCase does:
// full-width letters, accented letters and Chinese text stay exactly as they are, so a
// code typed in either width is stored as typed apart from its ASCII letters.
QString upperAscii(const QString &text);

} // namespace text
