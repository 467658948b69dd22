#pragma once

class Tdm;

// Registers the claim windows with the window registry: the claim query "Tcountqurryf", the
// claim analysis "Tcountanalyzef", the analysis claim list "Tspfxcxf" and the claim detail
// "Tspcxf".
void registerClaimWindows(Tdm &dm);
