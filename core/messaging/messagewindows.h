#pragma once

class Tdm;

// Registers the message window ("Tmessagef") in the window registry, working on the data
// module's messages; the menu and the main window's message poll open it by that name.
void registerMessageWindows(Tdm &dm);
