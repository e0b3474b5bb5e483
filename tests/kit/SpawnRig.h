#pragma once
// A spawner on its own object in a running engine, with its event lists recorded
// as "start@<frame>", "spawn@<frame>" and "end@<frame>" in the order raised.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/math/Vector3.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {

class SpawnRig {
 public:
  static constexpr float kStep = 1.0f / 60;

  // The spawner stands at `position`; the application's generator is seeded with `seed`.
  explicit SpawnRig(std::uint32_t seed = 1, engine::Vector3 position = {});

  // A live object named `name`, turned by `eulerAngles`, appended to SpawnObjectList.
  engine::SceneObject& addTemplate(const std::string& name, engine::Vector3 eulerAngles = {});
  // A static box collider on `layer`, filling the world box `centre` ± `size` / 2.
  engine::SceneObject& addBlocker(engine::Vector3 centre, engine::Vector3 size, int layer);

  // Frame ticks of kStep until the frame count reaches `frame`.
  void runTo(std::uint64_t frame);
  std::uint64_t frame() { return engine.time().frameCount; }
  std::vector<std::string> takeEvents();

  engine::Engine engine;
  engine::SceneObject& spawnerObject;
  Zuro_Spawn& spawner;
  std::vector<std::string> events;
  std::vector<engine::Vector3> spawnPoints;  // arguments of OnSpawnCalledEvent
};

// Reaches the spawner's private generators and state.
struct Zuro_SpawnTestAccess {
  static engine::Vector3 snapVector(Zuro_Spawn& spawner, engine::Vector3 offset) { return spawner.SnapVector(offset); }
  static void adjustPosition(Zuro_Spawn& spawner, engine::Vector3& tmp, float xAdjust, float zAdjust) {
    spawner.AdjustPosition(tmp, xAdjust, zAdjust);
  }
  static void setSelector(Zuro_Spawn& spawner, std::int32_t index) { spawner.selector_ = index; }
};

}  // namespace Velk::ZURO_KIT
