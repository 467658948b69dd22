#pragma once

#include <QByteArray>
#include <QString>

// Text in the ANSI code page 936 (GBK), the code page the exported txt, DBF and RTF files
// carry. Characters the code page lacks become '?', as the system conversion does.
// Kept behind this one function so that the shared text layer's GBK conversion can take
// its place.
namespace sheet {

QByteArray toCodePage936(const QString &text);
QString fromCodePage936(const QByteArray &bytes);
// The longest prefix of text whose GBK form fits maxBytes, never splitting a character.
QByteArray cutCodePage936(const QString &text, int maxBytes);

} // namespace sheet
