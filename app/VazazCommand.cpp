/*
 * Builds each requested level in one engine, searches it for a solution and turns the verdicts
 * into an exit status. Answers go to standard output, while log lines and errors go to standard
 * error, so the answers can be piped. Two kinds of failure are kept apart: a LoadError ends the
 * command with 2, while another runtime error in one level counts as that level not proven and the
 * rest go on.
 */
#include "app/VazazCommand.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/RunOptions.h"
#include "app/TemporarySettings.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "engine/base/LoadError.h"
#include "games/vazaz/GameSettings_Vazaz.h"
#include "games/vazaz/LevelSolver.h"
#include "platform/desktop/SoundBank.h"

using Velk::ZURO_KIT::GameSettings_Vazaz;
using Velk::ZURO_KIT::LevelSolver;

const char* const kVazazUsage =
    "       zuro vazaz solve SCENE [--level N | --all] [--time-limit SECONDS]\n"
    "                proves each level of a Vazaz scene winnable (exit 1 when one is not)\n";

namespace {

// Seconds for each level, not for the command: twelve levels may search for about 120 seconds in
// all.
constexpr double kDefaultTimeLimit = 10;

struct SolveOptions {
  std::string scene;
  std::optional<int> level;  // every level when absent
  double timeLimit = kDefaultTimeLimit;
};

// The whole text must be a number that fits T, so "3x" and an empty text are refused.
template <class T>
T number(const std::string& flag, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw UsageError(flag + ": expected a number, found \"" + text + "\"");
  return value;
}

// The one word without leading dashes is the scene, before or after the options; a second such
// word is refused.
SolveOptions parseSolve(const std::vector<std::string>& args) {
  SolveOptions options;
  // Kept only to refuse --all beside --level, since an absent level already means every level.
  bool all = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Steps the loop past the value, while arg still refers to the option for the error text.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + ": expected a value");
      return args[++i];
    };
    if (arg == "--all") {
      all = true;
    } else if (arg == "--level") {
      options.level = number<int>(arg, value());
      if (*options.level < 1) throw UsageError("--level: levels count from 1");
    } else if (arg == "--time-limit") {
      options.timeLimit = number<double>(arg, value());
      // Put as "not above 0" so that "nan", which from_chars accepts, is refused too.
      if (!(options.timeLimit > 0)) throw UsageError("--time-limit: expected seconds above 0");
    } else if (arg.starts_with("--") || !options.scene.empty()) {
      throw UsageError("vazaz solve: unknown argument \"" + arg + "\"");
    } else {
      options.scene = arg;
    }
  }
  if (options.scene.empty()) throw UsageError("vazaz solve: expected a scene file");
  if (all && options.level) throw UsageError("vazaz solve: --level and --all exclude each other");
  return options;
}

// The answer for one level: true when it is proven solvable.
bool solveLevel(engine::Engine& engine, const SolveOptions& options, int level) {
  std::string answer;
  bool solvable = false;
  try {
    const GameSettings_Vazaz& game = LevelSolver::buildLevel(engine, options.scene, level);
    const LevelSolver::Answer result = LevelSolver(game).solve(options.timeLimit);
    // A search that gave up is not a proof, so it counts as false like an unsolvable level.
    solvable = result.verdict == LevelSolver::Verdict::Solvable;
    answer = LevelSolver::describe(result, options.timeLimit);
  } catch (const engine::LoadError&) {
    // Passed on to solve(), which ends with 2, so that a scene that cannot be loaded is not
    // reported as a failed level.
    throw;
  } catch (const std::runtime_error& e) {
    answer = std::string("cannot be built: ") + e.what();
  }
  std::printf("level %d: %s\n", level, answer.c_str());
  // Shows each answer at once, even through a pipe, while the next level is still being searched.
  std::fflush(stdout);
  return solvable;
}

int solve(const SolveOptions& options) {
  engine::Log::setConsole(stderr);
  desktop::SoundBank::defineClips();
  // Declared before the engine, so the folder is removed only after the engine is gone.
  TemporarySettings settings;
  engine::Engine engine;
  engine.setSettings(std::make_unique<engine::Settings>(settings.file()));
  try {
    // Level 1 is built here just to count the levels; the loop builds it again when it is asked
    // for.
    const int levels = static_cast<int>(LevelSolver::buildLevel(engine, options.scene, 1).Levels.size());
    if (levels == 0) {
      std::fprintf(stderr, "zuro: %s lists no levels\n", options.scene.c_str());
      return 2;
    }
    if (options.level && *options.level > levels) {
      std::fprintf(stderr, "zuro: %s has %d levels, not %d\n", options.scene.c_str(), levels, *options.level);
      return 2;
    }
    bool allSolvable = true;
    // `--level 3` runs from 3 to 3, no level from 1 to the last. solveLevel stands left of && so
    // that it still runs after an earlier level failed.
    for (int level = options.level.value_or(1); level <= options.level.value_or(levels); ++level)
      allSolvable = solveLevel(engine, options, level) && allSolvable;
    return allSolvable ? 0 : 1;
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "zuro: %s\n", e.what());
    return 2;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "zuro: %s\n", e.what());
    return 2;
  }
}

}  // namespace

int runVazaz(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "solve") throw UsageError("vazaz: expected \"solve\"");
  return solve(parseSolve(std::vector<std::string>(args.begin() + 1, args.end())));
}
