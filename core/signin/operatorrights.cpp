#include "core/signin/operatorrights.h"

#include "platform/text/trim.h"

RightsSlots rightsSlotsOf(const QString &rights)
{
    const QString trimmed = text::Trim(rights);
    RightsSlots positions;
    for (int n = 0; n < kRightsSlotCount; ++n)
        positions[n] = n < trimmed.size() ? QString(trimmed.at(n)) : QStringLiteral("0");
    return positions;
}

QString rightsStringOf(const RightsSlots &positions)
{
    QString rights;
    for (const QString &slot : positions)
        rights += slot.isEmpty() ? QStringLiteral("0") : slot.left(1);
    return rights;
}
