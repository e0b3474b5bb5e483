#pragma once
// Small steps that engine tests share: a scene made of objects given as JSON, and frame
// ticks for a span of game time at 60 ticks a second.
#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"
#include "engine/scene/SceneReader.h"

namespace testing_support {

inline constexpr float kFrame = 1.0f / 60;

inline void tickFor(engine::Engine& engine, float seconds) {
  for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine.tick(kFrame);
}

inline engine::Scene& loadObjects(engine::Engine& engine, nlohmann::json objects) {
  const nlohmann::json doc = {{"name", "Test"}, {"objects", std::move(objects)}};
  return engine.addScene(engine::SceneReader::fromJson(doc, "test.json", -1), engine::LoadSceneMode::Single);
}

}  // namespace testing_support
