/*
 * Runs one spawner in a live engine and logs what it raises, so that a test can compare whole
 * event sequences. The constructor hooks three listeners that stamp each event with the frame
 * count; runTo advances the engine in fixed steps, and takeEvents hands over the log.
 */
#include "tests/kit/SpawnRig.h"

#include <utility>

#include "engine/physics/BoxCollider.h"

namespace Velk::ZURO_KIT {

SpawnRig::SpawnRig(std::uint32_t seed, engine::Vector3 position)
    : spawnerObject(engine::SceneObject::create("Spawner")), spawner(spawnerObject.addComponent<Zuro_Spawn>()) {
  engine.random().seed(seed);
  spawnerObject.transform().setPosition(position);
  // The frame is read when an event fires, through the captured `this`, so the rig must stay at
  // one address.
  const auto at = [this](const char* what) { return std::string(what) + "@" + std::to_string(frame()); };
  spawner.OnCycleStart.addListener([this, at] { events.push_back(at("start")); });
  spawner.OnCycleEnd.addListener([this, at] { events.push_back(at("end")); });
  spawner.OnSpawnCalledEvent.addListener([this, at](engine::Vector3 point) {
    events.push_back(at("spawn"));
    spawnPoints.push_back(point);
  });
}

engine::SceneObject& SpawnRig::addTemplate(const std::string& name, engine::Vector3 eulerAngles) {
  engine::SceneObject& original = engine::SceneObject::create(name);
  original.transform().setEulerAngles(eulerAngles);
  spawner.SpawnObjectList.emplace_back(&original);
  return original;
}

engine::SceneObject& SpawnRig::addBlocker(engine::Vector3 centre, engine::Vector3 size, int layer) {
  engine::SceneObject& blocker = engine::SceneObject::create("Blocker");
  blocker.setLayer(layer);
  blocker.transform().setPosition(centre);
  blocker.addComponent<engine::BoxCollider>().setSize(size);
  return blocker;
}

void SpawnRig::runTo(std::uint64_t frame) {
  while (this->frame() < frame) engine.tick(kStep);
}

// Leaves the log empty, so the next comparison starts afresh; spawnPoints is kept.
std::vector<std::string> SpawnRig::takeEvents() { return std::exchange(events, {}); }

}  // namespace Velk::ZURO_KIT
