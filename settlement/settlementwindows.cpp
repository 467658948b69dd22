#include "settlement/settlementwindows.h"

#include "core/shell/windowregistry.h"

void registerSettlementWindows([[maybe_unused]] Tdm &dm)
{
}
