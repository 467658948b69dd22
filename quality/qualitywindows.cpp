#include "quality/qualitywindows.h"

#include "core/shell/windowregistry.h"

void registerQualityWindows([[maybe_unused]] Tdm &dm)
{
}
