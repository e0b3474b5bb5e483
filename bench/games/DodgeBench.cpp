// The Dodge scene headless, under load.
//
//   DodgeFrame_500Bulls: one frame tick (1/60 s) of the whole scene while its spawner keeps 500
//     bulls charging across the arena (its rate raised to swarms of 10 every 0.1 s, held at 500 live),
//     each with a kinematic body, four trigger volumes, footstep dust and its update; the
//     player stands at the centre. Figures: the median and 99th percentile of the ticks.
//   DodgeFullSpawnArea: a frame tick in which the spawner's swarm of 20 slots finds its spawn
//     ring covered by a blocker: 201 ray casts and two warnings per slot, nothing cloned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "games/dodge/GameSettings_Dodge.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {
namespace {

constexpr float kStep = 1.0f / 60;

// The scene file beside this source in the repository (bench/games/ -> content/scenes/).
std::string scenePath() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content/scenes/Dodge.json")
      .string();
}

// The Dodge scene loaded, its log silenced and its game started.
struct DodgeScene {
  DodgeScene() {
    engine::Log::setConsole(nullptr);
    for (const char* sound : {"Coin", "Hit", "Lose", "Music", "Win"}) engine::AudioClip::define(sound, 0.5f);
    engine.loadSceneFileNow(scenePath());
    spawner = engine.activeScene().findByPath("BullSpawner")->getComponent<Zuro_Spawn>();
    game = engine.activeScene().findByPath("Game")->getComponent<GameSettings_Dodge>();
    bulls = engine.activeScene().findByPath("Bulls");
  }
  ~DodgeScene() { engine::Log::setConsole(stdout); }
  void start() {
    engine.tick(kStep);  // the start calls
    game->StartGame();
  }

  engine::Engine engine;
  Zuro_Spawn* spawner = nullptr;
  GameSettings_Dodge* game = nullptr;
  engine::SceneObject* bulls = nullptr;
};

double percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const std::size_t at = std::min(samples.size() - 1, static_cast<std::size_t>(fraction * samples.size()));
  return samples[at];
}

void DodgeFrame_500Bulls(benchmark::State& state) {
  DodgeScene scene;
  Zuro_Spawn& spawner = *scene.spawner;
  // Swarms of 10 every 0.1 s (a spread cycle spawns at most once a frame tick): 100 bulls a
  // second, for bulls that live 5.5 s.
  spawner.AmountSystem = Zuro_Spawn::SpawnType::SingleSwarm;
  spawner.SpawnRatePerCycle = 10;
  spawner.CycleTime = 0.1f;
  spawner.EnableRateAccelerator = false;
  spawner.FirstCycleDelay = 0;
  spawner.LimitActiveObjectsInScene = true;
  spawner.MaxNumberInScene = 500;
  scene.start();
  for (int frame = 0; scene.bulls->children().size() < 500; ++frame) {
    if (frame == 60 * 60) {
      state.SkipWithError("the spawner never kept 500 bulls");
      return;
    }
    scene.engine.tick(kStep);
  }
  for (int i = 0; i < 120; ++i) scene.engine.tick(kStep);  // settled: bulls come and go

  std::vector<double> ticks;
  std::size_t liveBulls = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    scene.engine.tick(kStep);
    const auto end = std::chrono::steady_clock::now();
    ticks.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    liveBulls += scene.bulls->children().size();
  }
  state.counters["median_ms"] = percentile(ticks, 0.5);
  state.counters["p99_ms"] = percentile(ticks, 0.99);
  state.counters["live_bulls"] = static_cast<double>(liveBulls) / static_cast<double>(ticks.size());
}
BENCHMARK(DodgeFrame_500Bulls)->Iterations(1200)->Unit(benchmark::kMillisecond)->UseRealTime();

void DodgeFullSpawnArea(benchmark::State& state) {
  constexpr int kSlots = 20;
  constexpr int kBlockerLayer = 12;
  DodgeScene scene;
  engine::SceneObject& blocker = engine::SceneObject::create("Blocker");
  blocker.setLayer(kBlockerLayer);
  blocker.addComponent<engine::BoxCollider>().setSize(engine::Vector3(40, 1, 40));
  Zuro_Spawn& spawner = *scene.spawner;
  spawner.IgnoredPositionsLayers = engine::LayerMask::of(kBlockerLayer);
  spawner.AmountSystem = Zuro_Spawn::SpawnType::SingleSwarm;
  spawner.SpawnRatePerCycle = kSlots;
  spawner.CycleTime = kStep;  // one swarm every frame tick
  spawner.FirstCycleDelay = 0;
  spawner.EnableRateAccelerator = false;
  scene.start();
  scene.engine.tick(kStep);
  for (auto _ : state) scene.engine.tick(kStep);
  if (spawner.falseTryCounter() != 201 || spawner.TotalSpawnedObjects != 0) state.SkipWithError("the area was not full");
  // Time per slot and per ray cast (both shown as times).
  const auto kPerUnit = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters["per_slot"] = benchmark::Counter(kSlots, kPerUnit);
  state.counters["per_ray_cast"] = benchmark::Counter(kSlots * 201.0, kPerUnit);
}
BENCHMARK(DodgeFullSpawnArea)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace Velk::ZURO_KIT
