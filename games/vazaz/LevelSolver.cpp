#include "games/vazaz/LevelSolver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/storage/Settings.h"
#include "games/vazaz/BlockControl.h"
#include "games/vazaz/CharacterControl_Vazaz.h"
#include "games/vazaz/GameSettings_Vazaz.h"
#include "games/vazaz/LevelSetting.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;
using CellVerdict = CharacterControl_Vazaz::CellVerdict;

namespace {

// The swipes in the order they are tried, with their steps in cells along x and z.
struct Swipe {
  char name;
  int dx;
  int dz;
};
constexpr Swipe kSwipes[] = {{'R', 1, 0}, {'U', 0, 1}, {'L', -1, 0}, {'D', 0, -1}};

// Cells are found by rounding: a position this close to a cell centre is on it.
constexpr float kOnCell = 1e-3f;
// The clock is read once in this many states.
constexpr std::uint64_t kClockEvery = 256;

}  // namespace

// ---------------------------------------------------------------- the probed field

// What the cube's probe meets in each cell of a lattice anchored at its start: the
// colliders under the cell, nearest first, with the blocks and stop cells among them.
struct LevelSolver::Field {
  struct Hit {
    const engine::SceneObject* object;
    const BlockControl* control;  // the object's, or nullptr
    int block = -1;               // index into blocks
    int stop = -1;                // index among the stop-cell colliders (layer 10)
  };
  struct Block {
    bool start;
    bool end;
    int cell;
  };

  int columns = 0;
  int rows = 0;
  Vector3 origin;  // the centre of cell 0
  float step = 1;
  int startCell = 0;
  int remaining = 1;  // the game's BlockRemains when the level is built
  int stops = 0;
  std::vector<std::vector<Hit>> cells;
  std::vector<Block> blocks;

  int cellAt(Vector3 p) const {
    const float i = (p.x - origin.x) / step;
    const float j = (p.z - origin.z) / step;
    const float ri = std::round(i), rj = std::round(j);
    if (std::fabs(i - ri) > kOnCell || std::fabs(j - rj) > kOnCell) return -1;
    if (ri < 0 || rj < 0 || ri >= static_cast<float>(columns) || rj >= static_cast<float>(rows)) return -1;
    return static_cast<int>(rj) * columns + static_cast<int>(ri);
  }
  Vector3 centre(int cell) const {
    return origin + Vector3(static_cast<float>(cell % columns) * step, 0, static_cast<float>(cell / columns) * step);
  }
  int neighbour(int cell, int dx, int dz) const {
    const int i = cell % columns + dx, j = cell / columns + dz;
    return i < 0 || j < 0 || i >= columns || j >= rows ? -1 : j * columns + i;
  }
};

LevelSolver::LevelSolver(const GameSettings_Vazaz& game) : field_(std::make_unique<Field>()) {
  Field& f = *field_;
  const engine::SceneObject* level = game.builtLevel();
  const auto* cube = game.Character ? game.Character->getComponent<CharacterControl_Vazaz>() : nullptr;
  if (!level) throw std::runtime_error("the game built no level (see its log lines)");
  if (!cube) throw std::runtime_error("the game's Character has no CharacterControl_Vazaz");
  const LevelSetting& setting = *level->getComponent<LevelSetting>();
  f.step = game.BlockScale.value;
  f.remaining = game.BlockRemains;
  const Vector3 start = cube->transform().position();

  // The field, its start and end, and every block of the scene, with one cell around them:
  // the probes of the cells next to the field stop the cube there.
  float minX = std::min(-setting.LevelScale.x / 2, start.x), maxX = std::max(setting.LevelScale.x / 2, start.x);
  float minZ = std::min(-setting.LevelScale.y / 2, start.z), maxZ = std::max(setting.LevelScale.y / 2, start.z);
  engine::Engine::current().forEachComponent([&](engine::Component& c) {
    if (!dynamic_cast<BlockControl*>(&c) || !c.sceneObject().activeInHierarchy()) return;
    const Vector3 at = c.transform().position();
    minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
    minZ = std::min(minZ, at.z), maxZ = std::max(maxZ, at.z);
  });
  const int left = static_cast<int>(std::floor((minX - start.x) / f.step + kOnCell)) - 1;
  const int right = static_cast<int>(std::ceil((maxX - start.x) / f.step - kOnCell)) + 1;
  const int near = static_cast<int>(std::floor((minZ - start.z) / f.step + kOnCell)) - 1;
  const int far = static_cast<int>(std::ceil((maxZ - start.z) / f.step - kOnCell)) + 1;
  f.columns = right - left + 1;
  f.rows = far - near + 1;
  f.origin = start + Vector3(static_cast<float>(left) * f.step, 0, static_cast<float>(near) * f.step);
  f.startCell = -near * f.columns - left;

  // One probe per cell, as the cube casts it; the cube's own collider is not part of the field.
  const Vector3 down = cube->probeDirection();
  std::unordered_map<const BlockControl*, int> blockIndex;
  f.cells.resize(static_cast<std::size_t>(f.columns * f.rows));
  for (int cell = 0; cell < f.columns * f.rows; ++cell) {
    const Vector3 origin = f.centre(cell) + Vector3(0, CharacterControl_Vazaz::kProbeHeight, 0);
    for (const engine::RaycastHit& hit : engine::Physics::raycastAll(origin, down)) {
      const engine::SceneObject* object = hit.sceneObject.get();
      if (object->transform().isChildOf(cube->transform())) continue;
      Field::Hit h{object, object->getComponent<BlockControl>()};
      if (h.control) {
        auto [at, added] = blockIndex.emplace(h.control, static_cast<int>(f.blocks.size()));
        if (added) f.blocks.push_back({h.control->isStartBlock, h.control->isEndBlock, cell});
        h.block = at->second;
      }
      if (object->layer() == CharacterControl_Vazaz::kStopCellLayer) h.stop = f.stops++;
      f.cells[static_cast<std::size_t>(cell)].push_back(h);
    }
  }
}

LevelSolver::~LevelSolver() = default;

int LevelSolver::cellCount() const { return field_->columns * field_->rows; }
int LevelSolver::blockCount() const { return static_cast<int>(field_->blocks.size()); }

// ---------------------------------------------------------------- the search

class LevelSolver::Search {
 public:
  // Visited blocks, then switched-off stop cells, as bits; the cube's cell last.
  struct State {
    std::vector<std::uint64_t> bits;
    int cell = 0;
    int remaining = 0;
  };

  Search(const Field& field, double timeLimitSeconds)
      : f_(field),
        deadline_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(timeLimitSeconds))) {}

  State first() const {
    State s;
    s.bits.assign((f_.blocks.size() + static_cast<std::size_t>(f_.stops) + 63) / 64, 0);
    s.cell = f_.startCell;
    s.remaining = f_.remaining;
    return s;
  }

  // True once a winning sequence is in `swipes`; false when the state leads nowhere.
  bool explore(const State& state, std::string& swipes) {
    if (++states_ % kClockEvery == 0 && std::chrono::steady_clock::now() > deadline_) throw TimeUp{};
    if (!seen_.insert(keyOf(state)).second) return false;
    for (const Swipe& swipe : kSwipes) {
      State next = state;
      Cells cells(*this, next);
      const Vector3 from = f_.centre(state.cell);
      const auto plan = CharacterControl_Vazaz::planSlide(
          from, Vector3(static_cast<float>(swipe.dx) * f_.step, 0, static_cast<float>(swipe.dz) * f_.step), cells);
      if (plan.cells == 0) continue;
      const Outcome outcome = walk(next, swipe, plan.cells);
      if (outcome == Outcome::Won) {
        swipes += swipe.name;
        return true;
      }
      if (outcome == Outcome::Lost || !hopeful(next)) continue;
      swipes += swipe.name;
      if (explore(next, swipes)) return true;
      swipes.pop_back();
    }
    return false;
  }

  std::uint64_t states() const { return states_; }
  struct TimeUp {};

 private:
  enum class Outcome { Going, Won, Lost };

  // The recorded probes as the cube's slide rule sees them in `state`.
  class Cells : public CharacterControl_Vazaz::CellProbe {
   public:
    Cells(const Search& search, State& state) : search_(search), state_(state) {}
    CellVerdict look(Vector3 at) override {
      const int cell = search_.f_.cellAt(at);
      return cell < 0 ? CellVerdict::Wall : search_.verdict(state_, cell);
    }
    void enterStopCell(Vector3 at) override {
      if (const Field::Hit* hit = search_.firstHit(state_, search_.f_.cellAt(at)); hit && hit->stop >= 0)
        setBit(state_, search_.f_.blocks.size() + static_cast<std::size_t>(hit->stop));
    }

   private:
    const Search& search_;
    State& state_;
  };

  static bool bit(const State& s, std::size_t i) { return (s.bits[i / 64] >> (i % 64)) & 1u; }
  static void setBit(State& s, std::size_t i) { s.bits[i / 64] |= std::uint64_t{1} << (i % 64); }

  // The nearest collider of the cell that is still switched on, as a ray cast would meet it.
  const Field::Hit* firstHit(const State& s, int cell) const {
    if (cell < 0) return nullptr;
    for (const Field::Hit& hit : f_.cells[static_cast<std::size_t>(cell)])
      if (hit.stop < 0 || !bit(s, f_.blocks.size() + static_cast<std::size_t>(hit.stop))) return &hit;
    return nullptr;
  }

  CellVerdict verdict(const State& s, int cell) const {
    const Field::Hit* hit = firstHit(s, cell);
    if (!hit) return CellVerdict::Wall;
    const bool visited = hit->block >= 0 && bit(s, static_cast<std::size_t>(hit->block));
    return CharacterControl_Vazaz::judge(*hit->object, hit->control, visited);
  }

  // The cube enters the `cells` cells ahead one after the other, leaving each behind.
  Outcome walk(State& s, const Swipe& swipe, int cells) const {
    int at = s.cell;
    for (int k = 0; k < cells; ++k) {
      const int next = f_.neighbour(at, swipe.dx, swipe.dz);
      for (const Field::Hit& hit : f_.cells[static_cast<std::size_t>(next)]) {
        if (hit.block < 0 || bit(s, static_cast<std::size_t>(hit.block))) continue;
        const Field::Block& block = f_.blocks[static_cast<std::size_t>(hit.block)];
        if (block.end) return --s.remaining <= 0 ? Outcome::Won : Outcome::Lost;
        if (!block.start) --s.remaining;
      }
      for (const Field::Hit& hit : f_.cells[static_cast<std::size_t>(at)])
        if (hit.block >= 0) setBit(s, static_cast<std::size_t>(hit.block));
      at = next;
    }
    s.cell = at;
    return Outcome::Going;
  }

  bool open(const State& s, int cell) const {
    if (cell < 0) return false;
    if (cell == s.cell) return true;
    const CellVerdict v = verdict(s, cell);
    return v == CellVerdict::Block || v == CellVerdict::StopCell;
  }

  // False when some block still to visit is out of reach, or is a dead cell.
  bool hopeful(const State& s) {
    reached_.assign(f_.cells.size(), 0);
    frontier_.clear();
    frontier_.push_back(s.cell);
    reached_[static_cast<std::size_t>(s.cell)] = 1;
    for (std::size_t i = 0; i < frontier_.size(); ++i)
      for (const Swipe& swipe : kSwipes) {
        const int n = f_.neighbour(frontier_[i], swipe.dx, swipe.dz);
        if (n >= 0 && !reached_[static_cast<std::size_t>(n)] && open(s, n)) {
          reached_[static_cast<std::size_t>(n)] = 1;
          frontier_.push_back(n);
        }
      }
    for (std::size_t b = 0; b < f_.blocks.size(); ++b) {
      const Field::Block& block = f_.blocks[b];
      if (block.start || bit(s, b)) continue;
      if (!reached_[static_cast<std::size_t>(block.cell)]) return false;
      if (block.end || block.cell == s.cell || hasStop(block.cell)) continue;
      int ways = 0;
      for (const Swipe& swipe : kSwipes) ways += open(s, f_.neighbour(block.cell, swipe.dx, swipe.dz));
      if (ways < 2) return false;
    }
    return true;
  }

  bool hasStop(int cell) const {
    for (const Field::Hit& hit : f_.cells[static_cast<std::size_t>(cell)])
      if (hit.stop >= 0) return true;
    return false;
  }

  std::vector<std::uint64_t> keyOf(const State& s) const {
    std::vector<std::uint64_t> key = s.bits;
    key.push_back(static_cast<std::uint64_t>(s.cell));
    return key;
  }

  struct KeyHash {
    std::size_t operator()(const std::vector<std::uint64_t>& key) const {
      std::uint64_t h = 1469598103934665603ull;
      for (std::uint64_t word : key) h = (h ^ word) * 1099511628211ull ^ (h >> 29);
      return static_cast<std::size_t>(h);
    }
  };

  const Field& f_;
  std::chrono::steady_clock::time_point deadline_;
  std::uint64_t states_ = 0;
  std::unordered_set<std::vector<std::uint64_t>, KeyHash> seen_;
  std::vector<char> reached_;
  std::vector<int> frontier_;
};

LevelSolver::Answer LevelSolver::solve(double timeLimitSeconds) const {
  const auto began = std::chrono::steady_clock::now();
  Search search(*field_, timeLimitSeconds);
  Answer answer;
  try {
    std::string swipes;
    answer.verdict = search.explore(search.first(), swipes) ? Verdict::Solvable : Verdict::Unsolvable;
    answer.swipes = swipes;
  } catch (const Search::TimeUp&) {
    answer.verdict = Verdict::GaveUp;
  }
  answer.states = search.states();
  answer.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return answer;
}

std::string LevelSolver::describe(const Answer& answer, double timeLimitSeconds) {
  switch (answer.verdict) {
    case Verdict::Solvable: {
      std::string text = "solvable in " + std::to_string(answer.swipes.size()) + " swipes:";
      for (char swipe : answer.swipes) (text += ' ') += swipe;
      return text;
    }
    case Verdict::Unsolvable:
      return "unsolvable";
    case Verdict::GaveUp:
      break;
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", timeLimitSeconds);
  return std::string("gave up after ") + seconds + " s";
}

// ---------------------------------------------------------------- building a level

GameSettings_Vazaz& LevelSolver::buildLevel(engine::Engine& engine, const std::string& scenePath, int level) {
  engine.settings().setInt("CurrentLevel", level);
  engine.loadSceneFileNow(scenePath);
  // The game builds in its first frame tick; the second has a physics step, which puts the
  // moved start and end blocks where the probes see them.
  engine.tick(1.0f / 60);
  engine.tick(1.0f / 60);
  GameSettings_Vazaz* game = nullptr;
  engine.forEachComponent([&game](engine::Component& c) {
    if (!game) game = dynamic_cast<GameSettings_Vazaz*>(&c);
  });
  if (!game) throw std::runtime_error(scenePath + " has no GameSettings_Vazaz");
  return *game;
}

}  // namespace Velk::ZURO_KIT
