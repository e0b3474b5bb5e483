// The update order across objects: a drag reaches a body in the frame tick it
// happens, whether the mover is listed before or after its controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/JsonDocument.h"

namespace Velk::ZURO_KIT {
namespace {

enum class Listed { ControllerFirst, PlayerFirst };

struct Ticks {
  std::vector<int> moving;   // the body has a velocity
  std::vector<int> steered;  // it goes up the screen (+z), as the drag does
};

// The frame ticks at which the player of the free movement demo moves, with its
// objects as the file lists them (the joystick's canvas before the player) or
// with the player moved to the front. The touch walks it the way it faces from
// the first tick; the drag up the screen steers it.
Ticks ticksOf(Listed listed) {
  engine::AudioClip::define("Step", 0.08f);  // the application's synthesised sounds
  nlohmann::json scene = engine::readJsonFile(ZURO_SOURCE_DIR "/content/scenes/FreeMovementDemo.json");
  nlohmann::json& objects = scene["objects"];
  auto player = std::find_if(objects.begin(), objects.end(), [](const nlohmann::json& o) { return o["name"] == "Player"; });
  EXPECT_NE(player, objects.end());
  if (listed == Listed::PlayerFirst) std::rotate(objects.begin(), player, player + 1);

  engine::Engine engine;
  engine.addScene(engine::SceneReader::fromJson(scene, "FreeMovementDemo", -1), engine::LoadSceneMode::Single);
  engine::ScriptedInput input(engine::InputScript::parse("3 touch began 0 300 600\n"
                                                         "5 touch moved 0 300 800\n",
                                                         "drag"));
  engine.setInputSource(&input);
  const engine::RigidBody* body = engine::SceneObject::find("Player")->getComponent<engine::RigidBody>();
  Ticks ticks;
  for (int tick = 1; tick <= 8; ++tick) {
    engine.tick(1.0f / 60);
    const engine::Vector3 velocity = body->velocity();
    if (velocity.sqrMagnitude() > 0) ticks.moving.push_back(tick);
    if (velocity.z > 1) ticks.steered.push_back(tick);
  }
  return ticks;
}

TEST(UpdateOrder, ADragMovesTheBodyInTheTickItHappensWhateverTheObjectOrder) {
  const Ticks expected{{3, 4, 5, 6, 7, 8}, {5, 6, 7, 8}};
  for (Listed listed : {Listed::ControllerFirst, Listed::PlayerFirst}) {
    const Ticks ticks = ticksOf(listed);
    EXPECT_EQ(ticks.moving, expected.moving) << (listed == Listed::PlayerFirst ? "player first" : "controller first");
    EXPECT_EQ(ticks.steered, expected.steered) << (listed == Listed::PlayerFirst ? "player first" : "controller first");
  }
}

}  // namespace
}  // namespace Velk::ZURO_KIT
