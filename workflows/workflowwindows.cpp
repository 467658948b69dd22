#include "workflows/workflowwindows.h"

#include "core/shell/windowregistry.h"

void registerWorkflowWindows([[maybe_unused]] Tdm &dm)
{
}
