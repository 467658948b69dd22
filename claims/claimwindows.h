#pragma once

class Tdm;

// Registers the claim windows with the window registry: the claim query "Tcountqurryf" and
// the analysis claim list "Tspfxcxf".
void registerClaimWindows(Tdm &dm);
