#pragma once

#include <QString>

namespace sheet {

// The longest text a spreadsheet cell holds; longer texts are cut (a whole surrogate pair
// at most is dropped) because both formats refuse them.
constexpr qsizetype maxCellText = 32767;
QString cellTextWithinLimit(const QString &text);

} // namespace sheet
