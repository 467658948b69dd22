#pragma once

#include "tools/download/upgrader.h"

// Runs the upgrade on a worker thread behind the progress window, shows a failure in a
// message box titled as the window, and answers the program's exit code: 0 once the new
// client runs, 1 on any failure or when the operator stopped it.
int runUpgradeWithWindow(const UpgradeJob &job);
