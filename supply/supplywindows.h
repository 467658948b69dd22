#pragma once

class Tdm;

// Registers the order and supply windows with the window registry, so that the menu and the
// windows of other areas open them by class name.
void registerSupplyWindows(Tdm &dm);
