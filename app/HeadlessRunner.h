#pragma once
#include "app/RunOptions.h"

// Runs a scene scripted and without a window. Exit status 0 for a run that
// finished, 2 for a scene, build list or input script that could not be loaded.
int runHeadless(const RunOptions& options);
