#pragma once

#include <QString>

#include <ostream>

// GoogleTest prints QStrings as their text instead of a byte dump.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
