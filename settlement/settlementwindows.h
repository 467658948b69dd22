#pragma once

class Tdm;

// Registers the settlement windows with the window registry, so that the menu and the
// windows of other areas open them by class name.
void registerSettlementWindows(Tdm &dm);
