/*
 * Cuts a text to maxCellText UTF-16 units without ending on a lone high surrogate.
 */
#include "platform/sheet/sheetlimits.h"

namespace sheet {

QString cellTextWithinLimit(const QString &text)
{
    if (text.size() <= maxCellText)
        return text;
    qsizetype end = maxCellText;
    if (text[end - 1].isHighSurrogate())
        --end;
    return text.left(end);
}

} // namespace sheet
