// The Bomb Arena scene headless, at its busiest.
//
//   BombArenaFrame_Busiest: one frame tick (1/60 s) of the whole scene while 20 line crosses
//     have just exploded (their effects rescaled, their damage volumes on), 10 bombs spread
//     their crosses ring by ring and 200 fire cells burn, with the player running among them.
//     The state is rebuilt every 12 ticks, outside the timing. Figures: the median, the 99th
//     percentile and the largest of the ticks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "games/bombarena/GameSettings_BombArena.h"
#include "kit/damage/Zuro_Damage.h"
#include "kit/hazards/ExplosionBomb.h"
#include "kit/hazards/ExplosionLine.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Vector3;

constexpr float kStep = 1.0f / 60;
constexpr int kCrosses = 20;
constexpr int kBombs = 10;
constexpr int kFireCells = 200;
constexpr int kTicksPerState = 12;

std::string scenePath() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
          "content/scenes/BombArena.json")
      .string();
}

// The free cells between the pillars: both coordinates odd, from -7 to 7.
std::vector<Vector3> freeCells(float height) {
  std::vector<Vector3> cells;
  for (int x = -7; x <= 7; x += 2)
    for (int z = -7; z <= 7; z += 2) cells.emplace_back(static_cast<float>(x), height, static_cast<float>(z));
  return cells;
}

// The arena at its busiest, built from the scene file.
struct BusyArena {
  BusyArena() {
    engine.loadSceneFileNow(scenePath());
    engine::Scene& scene = engine.activeScene();
    engine.tick(kStep);  // the start calls
    auto& game = *scene.findByPath("Game")->getComponent<GameSettings_BombArena>();
    game.FirstLaunchDelay = 1000;  // the bombs below are placed by hand
    game.StartGame();
    scene.findByPath("Player")->getComponent<Zuro_Damage>()->DamageTags.clear();  // it keeps running
    auto& spawner = *scene.findByPath("Cross Spawner")->getComponent<Zuro_Spawn>();
    spawner.EnableState(false);

    auto& line = *scene.findByPath("Lines")->getComponent<ExplosionLine>();
    line.ExplosionStartDelay = 0;
    int exploded = 0;
    line.OnExplosion.addListener([&] { ++exploded; });
    const std::vector<Vector3> crossCells = freeCells(0.5f);
    engine::SceneObject& crosses = *scene.findByPath("Crosses");
    for (int i = 0; i < kCrosses; ++i)
      spawner.CurrentSpawnObjects.emplace_back(engine.instantiate(
          *scene.findTemplate("Cross"), crossCells[static_cast<std::size_t>(i) * 3 % crossCells.size()],
          engine::Quaternion::identity(), &crosses.transform()));
    line.ActivateNewExplosion();

    const std::vector<Vector3> floorCells = freeCells(0);
    for (int i = 0; i < kBombs; ++i) {
      engine::SceneObject& bomb = *engine.instantiate(*scene.findTemplate("Bomb"),
                                                     floorCells[static_cast<std::size_t>(i) * 5 + 2],
                                                     engine::Quaternion::identity());
      auto& explosion = *bomb.getComponent<ExplosionBomb>();
      explosion.ExplosionSpeed = 4;  // a ring every quarter second: still spreading while measured
      explosion.ExplosionCollisionDuration = 1;
      explosion.ExplodeNow();
    }
    while (exploded == 0) engine.tick(kStep);
    for (int i = 0; i < 16; ++i) engine.tick(kStep);  // the second ring of each bomb is out
    const int placed = fireCells();
    for (int i = placed; i < kFireCells; ++i)
      engine.instantiate(*scene.findTemplate("Fire Cell"), floorCells[static_cast<std::size_t>(i) % floorCells.size()],
                         engine::Quaternion::identity());
  }
  int fireCells() const {
    int count = 0;
    for (const auto& root : engine.activeScene().roots()) count += root->name() == "Fire Cell(Clone)";
    return count;
  }

  engine::Engine engine;
};

double percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const std::size_t at = std::min(samples.size() - 1, static_cast<std::size_t>(fraction * samples.size()));
  return samples[at];
}

void BombArenaFrame_Busiest(benchmark::State& state) {
  engine::Log::setConsole(nullptr);
  for (const char* sound : {"Beep", "Boom", "Step", "Hit", "Lose", "Music"}) engine::AudioClip::define(sound, 0.5f);
  std::unique_ptr<BusyArena> arena;
  std::vector<double> ticks;
  double cells = 0;
  for (auto _ : state) {
    if (ticks.size() % kTicksPerState == 0) {
      state.PauseTiming();
      arena.reset();
      arena = std::make_unique<BusyArena>();
      cells += arena->fireCells();
      state.ResumeTiming();
    }
    const auto begin = std::chrono::steady_clock::now();
    arena->engine.tick(kStep);
    const auto end = std::chrono::steady_clock::now();
    ticks.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
  }
  arena.reset();
  engine::Log::setConsole(stdout);
  state.counters["median_ms"] = percentile(ticks, 0.5);
  state.counters["p99_ms"] = percentile(ticks, 0.99);
  state.counters["max_ms"] = *std::max_element(ticks.begin(), ticks.end());
  state.counters["fire_cells"] = cells * kTicksPerState / static_cast<double>(ticks.size());
}
BENCHMARK(BombArenaFrame_Busiest)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace Velk::ZURO_KIT
