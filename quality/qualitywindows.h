#pragma once

class Tdm;

// Registers the claim document and quality windows with the window registry, so that the menu and
// the windows of other areas open them by class name.
void registerQualityWindows(Tdm &dm);
