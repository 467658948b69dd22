#include "supply/supplywindows.h"

#include "core/shell/windowregistry.h"

void registerSupplyWindows([[maybe_unused]] Tdm &dm)
{
}
