#pragma once

class Tdm;

// Registers the early-return, work-order and transfer windows with the window registry, so that the
// menu and the windows of other areas open them by class name.
void registerWorkflowWindows(Tdm &dm);
