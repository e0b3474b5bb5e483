// Input latency: frame ticks from a touch to the player's velocity in the free
// movement demo, with its objects as the file lists them (the joystick's canvas
// before the player) and with the player moved to the front. The counter
// latency_ticks must be the same for both orders; 0 means the body moves in
// the tick the touch begins. Each iteration loads the scene and plays the touch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/JsonDocument.h"

namespace Velk::ZURO_KIT {
namespace {

constexpr int kTouchTick = 2;  // after the start calls
constexpr int kLongestWait = 10;

// The scene file beside this source in the repository (bench/kit/ -> content/scenes/).
std::string scenePath() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
          "content/scenes/FreeMovementDemo.json")
      .string();
}

// Ticks from the touch to the first tick the player has a velocity; -1 if it never moves.
int touchToVelocityTicks(const nlohmann::json& file, bool playerFirst) {
  nlohmann::json scene = file;
  nlohmann::json& objects = scene["objects"];
  auto player = std::find_if(objects.begin(), objects.end(), [](const nlohmann::json& o) { return o["name"] == "Player"; });
  if (playerFirst && player != objects.end()) std::rotate(objects.begin(), player, player + 1);

  engine::Engine engine;
  engine.addScene(engine::SceneReader::fromJson(scene, "FreeMovementDemo", -1), engine::LoadSceneMode::Single);
  engine::ScriptedInput input(
      engine::InputScript::parse(std::to_string(kTouchTick) + " touch began 0 300 600\n", "touch"));
  engine.setInputSource(&input);
  const engine::RigidBody* body = engine::SceneObject::find("Player")->getComponent<engine::RigidBody>();
  for (int tick = 1; tick <= kTouchTick + kLongestWait; ++tick) {
    engine.tick(1.0f / 60);
    if (body->velocity().sqrMagnitude() > 0) return tick - kTouchTick;
  }
  return -1;
}

void BM_TouchToVelocityTicks(benchmark::State& state) {
  const bool playerFirst = state.range(0) == 1;
  engine::AudioClip::define("Step", 0.08f);  // the application's synthesised sounds
  const nlohmann::json file = engine::readJsonFile(scenePath());
  int latency = -1;
  for (auto _ : state) latency = touchToVelocityTicks(file, playerFirst);
  if (latency < 0) state.SkipWithError("the player never moved");
  state.counters["latency_ticks"] = latency;
}
BENCHMARK(BM_TouchToVelocityTicks)->ArgName("player_first")->Arg(0)->Arg(1)->Iterations(50);

}  // namespace
}  // namespace Velk::ZURO_KIT
