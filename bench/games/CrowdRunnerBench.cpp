// The CrowdRunner scene headless, with a crowd of 1 000 figures (each a dynamic body with a
// capsule, standing on the road's collider, with its ease and animator).
//
//   CrowdRunnerTick_1000Figures: one frame tick (1/60 s) of the scene while the crowd runs in
//     formation through a "+10" gate pair and into an enemy group of 200 members, and fights it;
//     10 s of game time from the start. Figures: the median and 99th percentile of the ticks, and
//     the median of those ticks that ran during the fight.
//   CrowdRunnerTower_1000Figures: the end-line tower of 1 000 figures (rows of 1, 1, 2, 2, ... up
//     to 5, one every 0.08 s), from crossing the end line to the last row: the whole build's time
//     and the median tick while it builds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Engine.h"
#include "games/runner/CharacterControl_Count.h"
#include "games/runner/EnemySpotControl.h"
#include "kit/gates/Zuro_Gate.h"

namespace Velk::ZURO_KIT {
namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kFigures = 1000;

std::string scenePath() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
          "content/scenes/CrowdRunner.json")
      .string();
}

// The scene with its road cleared, a crowd of 1 000 at the start and the log silenced.
struct CrowdScene {
  CrowdScene() {
    engine::Log::setConsole(nullptr);
    for (const char* sound : {"Coin", "Hit", "Lose", "Music", "Step", "Win"}) engine::AudioClip::define(sound, 0.5f);
    scene = &engine.loadSceneFileNow(scenePath());
    engine.destroy(*scene->findByPath("Road Things"));
    leader = scene->findByPath("Crowd");
    crowd = leader->getComponent<CharacterControl_Count>();
    crowd->StartAmount = kFigures;
    crowd->MaxChildsAtEndGame = kFigures;
    engine.tick(kStep);  // the start calls: the crowd is made
  }
  ~CrowdScene() { engine::Log::setConsole(stdout); }

  engine::SceneObject& place(const char* templateName, float z) {
    return *engine.instantiate(*scene->findTemplate(templateName), engine::Vector3(0, 0, z),
                              engine::Quaternion::identity());
  }
  double tickMilliseconds() {
    const auto begin = std::chrono::steady_clock::now();
    engine.tick(kStep);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  engine::SceneObject* leader = nullptr;
  CharacterControl_Count* crowd = nullptr;
};

double percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const std::size_t at = std::min(samples.size() - 1, static_cast<std::size_t>(fraction * samples.size()));
  return samples[at];
}

void CrowdRunnerTick_1000Figures(benchmark::State& state) {
  CrowdScene s;
  engine::SceneObject& gate = s.place("Gate Pair", 14);
  gate.getComponent<Zuro_Gate>()->GateAText = "+10";
  gate.getComponent<Zuro_Gate>()->GateBText = "+10";
  engine::SceneObject& group = s.place("Enemy Group", 30);
  group.transform().child(0).sceneObject().getComponent<EnemySpotControl>()->NumberOfChilds = 200;
  for (int i = 0; i < 30; ++i) s.engine.tick(kStep);  // the formation settles
  s.crowd->StartMove();
  std::vector<double> ticks, fighting;
  for (auto _ : state) {
    const double ms = s.tickMilliseconds();
    ticks.push_back(ms);
    if (s.crowd->attacking()) fighting.push_back(ms);
  }
  if (fighting.empty()) state.SkipWithError("the crowd never met the group");
  state.counters["median_ms"] = percentile(ticks, 0.5);
  state.counters["p99_ms"] = percentile(ticks, 0.99);
  state.counters["fight_median_ms"] = percentile(fighting, 0.5);
  state.counters["figures_left"] = s.crowd->numberOfChilds();
}
BENCHMARK(CrowdRunnerTick_1000Figures)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

void CrowdRunnerTower_1000Figures(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<CrowdScene>();
    engine::SceneObject& line = engine::SceneObject::create("End Line");
    line.setLayer(10);
    auto& volume = line.addComponent<engine::BoxCollider>();
    std::vector<double> ticks;
    state.ResumeTiming();
    s->crowd->onTriggerEnter(volume);
    std::size_t placed = 0;
    for (int frame = 0; placed < static_cast<std::size_t>(kFigures) && frame < 60 * 60; ++frame) {
      ticks.push_back(s->tickMilliseconds());
      placed = 0;
      for (const auto& row : s->crowd->towerLevels()) placed += row.size();
    }
    state.PauseTiming();
    if (placed < static_cast<std::size_t>(kFigures)) state.SkipWithError("the tower was not built");
    state.counters["rows"] = s->crowd->counterLevels();
    state.counters["build_ticks"] = static_cast<double>(ticks.size());
    state.counters["tick_median_ms"] = percentile(ticks, 0.5);
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(CrowdRunnerTower_1000Figures)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace Velk::ZURO_KIT
