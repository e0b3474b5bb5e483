#pragma once
// Proves whether a Vazaz level can be won, and how. The level is built by the game itself
// (GameSettings_Vazaz in a running engine: the same ray casts, the same cells); every cell
// the cube can reach is probed once with the cube's own ray, and the search walks the
// swipe sequences with the cube's own slide rule (CharacterControl_Vazaz::planSlide and
// judge) over those recorded probes. Blocks count and turn visited as the cube's trigger
// contacts make them: counted when entered (but the start block), visited once left;
// entering the end block ends the game, won when nothing remains.
//
// The search is depth first over the swipes right, up, left, down, with a table of the
// states already seen. A branch is cut when a block still to visit can no longer be
// reached from the cube (what is left is not connected to it) or could be entered but
// not left again (a dead cell: fewer than two open neighbours, and not the end block).
// A time limit turns a search that runs too long into an answer of its own.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace Velk::ZURO_KIT {

class GameSettings_Vazaz;

class LevelSolver {
 public:
  enum class Verdict { Solvable, Unsolvable, GaveUp };
  struct Answer {
    Verdict verdict = Verdict::Unsolvable;
    std::string swipes;        // one of 'R', 'U', 'L', 'D' per swipe, when solvable
    std::uint64_t states = 0;  // states searched
    double seconds = 0;
  };

  // The level that `game` has built in the running engine, probed now. Throws
  // std::runtime_error when the game built no level or has no cube.
  explicit LevelSolver(const GameSettings_Vazaz& game);
  ~LevelSolver();

  Answer solve(double timeLimitSeconds) const;
  // Cells of the probed lattice and blocks on it, for the curious.
  int cellCount() const;
  int blockCount() const;

  // "solvable in K swipes: R U L", "unsolvable" or "gave up after N s".
  static std::string describe(const Answer& answer, double timeLimitSeconds);

  // Loads the Vazaz scene file in the running engine with "CurrentLevel" stored as `level`
  // and lets the game build it. Throws engine::LoadError for a file that cannot be loaded
  // and std::runtime_error for a scene without GameSettings_Vazaz.
  static GameSettings_Vazaz& buildLevel(engine::Engine& engine, const std::string& scenePath, int level);

 private:
  struct Field;
  class Search;
  std::unique_ptr<Field> field_;
};

}  // namespace Velk::ZURO_KIT
