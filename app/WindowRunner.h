#pragma once
#include "app/RunOptions.h"

// Runs a scene in the window: the game (`zuro`), a scripted window run with a
// screenshot, a recording, or the renderer benchmark. Exit status 0 for a run
// that finished, 1 when the screenshot could not be written, 2 for a window
// that could not be opened or a scene, build list, script or recording file
// that could not be used.
int runWindow(const RunOptions& options);
