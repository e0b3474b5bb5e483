#pragma once
#include <string>
#include <vector>

// `zuro analytics [--tail N] [--file DB]`: prints the last N (default 20) events of the analytics
// queue (default: the one in the user-data folder), oldest first, one line each:
// "<id> <sent|unsent> <name> <payload>". Exit status 0, 1 when the queue cannot be read, 2 for
// bad arguments.
int runAnalytics(const std::vector<std::string>& args);
