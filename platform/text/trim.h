#pragma once

#include <QString>

// Trimming as the Windows class library does it: only characters up to U+0020 (blanks
// and control characters) go. Unlike QString::trimmed, the ideographic space U+3000 and
// the other Unicode spaces stay, so that a code or name keeps such a space wherever it is
// compared.
namespace text {

QString Trim(const QString &text);
QString TrimLeft(const QString &text);
QString TrimRight(const QString &text);

} // namespace text
