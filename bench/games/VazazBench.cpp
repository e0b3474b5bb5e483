// The Vazaz game headless: the level solver and the frame tick of a slide.
//
//   VazazSolveShippedLevel/N: probing shipped level N (built once by the game) and searching
//     it to its answer, as `zuro vazaz solve` does for each level.
//   VazazSolveOpen15x15: the same for a 15 x 15 field with 11 walls (made by a random walk of
//     slides, so it is solvable), added to the shipped scene as its only level.
//   VazazSlideFrame: one frame tick (1/60 s) of the shipped scene on its largest level while
//     the cube slides, swiped along the solver's answer; only the sliding ticks are timed.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/TextFile.h"
#include "games/vazaz/CharacterControl_Vazaz.h"
#include "games/vazaz/GameSettings_Vazaz.h"
#include "games/vazaz/LevelSolver.h"

namespace Velk::ZURO_KIT {
namespace {

constexpr float kStep = 1.0f / 60;
constexpr double kTimeLimit = 10;

std::string contentPath(const char* file) {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content/scenes" / file).string();
}

std::string temporaryFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("zuro-vazaz-bench-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// An engine with the scene's sounds, quiet log and stored settings of its own.
struct VazazEngine {
  VazazEngine() : settingsFile(temporaryFile("settings.json")) {
    engine::Log::setConsole(nullptr);
    for (const char* clip : {"Step", "Coin", "Win", "Lose", "Music"}) engine::AudioClip::define(clip, 0.5f);
    engine.setSettings(std::make_unique<engine::Settings>(settingsFile));
  }
  ~VazazEngine() {
    engine::Log::setConsole(stdout);
    std::filesystem::remove(settingsFile);
  }
  std::string settingsFile;
  engine::Engine engine;
};

void solveBuilt(benchmark::State& state, const std::string& scene, int level) {
  VazazEngine vazaz;
  const GameSettings_Vazaz& game = LevelSolver::buildLevel(vazaz.engine, scene, level);
  std::uint64_t states = 0;
  for (auto _ : state) {
    const LevelSolver::Answer answer = LevelSolver(game).solve(kTimeLimit);
    if (answer.verdict != LevelSolver::Verdict::Solvable) state.SkipWithError("not solved");
    states = answer.states;
    benchmark::DoNotOptimize(answer);
  }
  state.counters["states"] = static_cast<double>(states);
}

void VazazSolveShippedLevel(benchmark::State& state) {
  solveBuilt(state, contentPath("Vazaz.json"), static_cast<int>(state.range(0)));
}
BENCHMARK(VazazSolveShippedLevel)->DenseRange(1, 14)->Unit(benchmark::kMillisecond);

// The shipped scene with one level of 15 x 15 cells (x and z from -7 to 7).
std::string open15x15Scene() {
  const std::string source = contentPath("Vazaz.json");
  nlohmann::json scene = engine::parseJsonDocument(engine::readTextFile(source), source);
  nlohmann::json walls = nlohmann::json::array();
  for (auto [x, z] : std::vector<std::pair<int, int>>{
           {-5, 5}, {-4, 5}, {-3, 5}, {-2, -2}, {-2, 5}, {-1, -2}, {-1, 0}, {0, -2}, {0, 0}, {1, -2}, {2, -2}})
    walls.push_back({{"instance", "Wall"}, {"position", {x, 0, z}}});
  scene["templates"]["Open 15"] = {
      {"name", "Open 15"},
      {"components",
       {{{"type", "LevelSetting"}, {"LevelScale", {14, 14}}, {"StartPos", {-1, 0, 5}}, {"EndPos", {1, 0, 0}}}}},
      {"children", walls}};
  for (auto& object : scene["objects"])
    if (object["name"] == "Game") object["components"][0]["Levels"] = {{{"template", "Open 15"}}};
  const std::string path = temporaryFile("Open15.json");
  std::ofstream(path) << scene.dump();
  return path;
}

void VazazSolveOpen15x15(benchmark::State& state) {
  const std::string scene = open15x15Scene();
  solveBuilt(state, scene, 1);
  std::filesystem::remove(scene);
}
BENCHMARK(VazazSolveOpen15x15)->Unit(benchmark::kMillisecond);

// A finger for the slide benchmark: one list of touches per frame tick.
struct Finger : engine::InputSource {
  void poll(int, engine::InputState& state) override {
    if (touches.empty()) return;
    for (const engine::Touch& t : touches.front()) state.touch(t.fingerId, t.phase, t.position);
    touches.pop_front();
  }
  void swipe(char direction) {
    const engine::Vector2 from(540, 960);
    const engine::Vector2 to = from + (direction == 'R'   ? engine::Vector2(300, 0)
                                       : direction == 'L' ? engine::Vector2(-300, 0)
                                       : direction == 'U' ? engine::Vector2(0, 300)
                                                          : engine::Vector2(0, -300));
    touches.push_back({{0, from, {}, engine::TouchPhase::Began}});
    touches.push_back({{0, to, to - from, engine::TouchPhase::Moved}});
    touches.push_back({{0, to, {}, engine::TouchPhase::Ended}});
  }
  std::deque<std::vector<engine::Touch>> touches;
};

void VazazSlideFrame(benchmark::State& state) {
  const std::string scene = contentPath("Vazaz.json");
  constexpr int kLevel = 14;
  VazazEngine vazaz;
  Finger finger;
  vazaz.engine.setInputSource(&finger);
  std::string answer;
  std::size_t next = 0;
  CharacterControl_Vazaz* cube = nullptr;
  // The level again from its start, swiped along its answer.
  const auto restart = [&] {
    GameSettings_Vazaz& game = LevelSolver::buildLevel(vazaz.engine, scene, kLevel);
    answer = LevelSolver(game).solve(kTimeLimit).swipes;
    next = 0;
    cube = game.Character->getComponent<CharacterControl_Vazaz>();
    game.StartGame();
  };
  restart();
  for (auto _ : state) {
    if (!cube->_move || !cube->Enable) {
      state.PauseTiming();
      if (!cube->Enable || next == answer.size()) restart();
      finger.swipe(answer[next++]);
      for (int tick = 0; tick < 3; ++tick) vazaz.engine.tick(kStep);  // down, moved, up
      state.ResumeTiming();
      if (!cube->_move) {
        state.SkipWithError("a swipe of the answer did not slide");
        break;
      }
    }
    vazaz.engine.tick(kStep);
  }
}
BENCHMARK(VazazSlideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Velk::ZURO_KIT
