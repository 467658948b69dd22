#pragma once

class Tdm;

// Registers the windows of the system menu that live here: operator management
// (Tsysmanagef), the supplier information (Tbjcxxf), the about box (Tabout) and the
// background chooser (Tbjtpf).
void registerSystemWindows(Tdm &dm);
