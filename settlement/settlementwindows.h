#pragma once

class Tdm;

// Registers the settlement windows with the window registry: the settlement query
// "Tbalqueryf" and the adjustment list "Tfytz_ptc_f", which the menu opens by class name.
void registerSettlementWindows(Tdm &dm);
