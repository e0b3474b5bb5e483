#pragma once
// `zuro vazaz solve SCENE [--level N | --all] [--time-limit SECONDS]`: proves the levels of
// a Vazaz scene winnable. Each level is built by the game and searched with the cube's own
// slide rule (games/vazaz/LevelSolver); one line per level on standard output,
// "level N: solvable in K swipes: R U L ...", "level N: unsolvable" or
// "level N: gave up after S s"; the game's log lines go to standard error.
// Exit status 0 when every level asked for is solvable, 1 when one is not (or could not be
// built, or the search gave up), 2 for arguments or a scene that cannot be used.
#include <string>
#include <vector>

// The arguments after "vazaz"; throws UsageError for bad ones.
int runVazaz(const std::vector<std::string>& args);
extern const char* const kVazazUsage;
