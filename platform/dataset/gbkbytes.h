#pragma once

#include <QByteArray>
#include <QString>

// The text in the ANSI code page 936, as the server's collation and the field sizes count
// it. Characters without a GBK form become '?'.
// TODO(text layer): replace by the GBK functions of platform/text once they are in.
QByteArray toGbk(const QString &text);
int gbkByteLength(const QString &text);
