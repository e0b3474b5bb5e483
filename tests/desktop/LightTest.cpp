/*
 * Loads a scene of four lights from JSON and checks which of them Light::main picks and that its
 * fields match the file. The two lights that must be passed over come first in the scene, one on
 * an inactive object and one disabled, so simply taking the first light would fail.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneReader.h"

namespace engine {
namespace {

TEST(Light, TheMainLightIsTheFirstEnabledOneOnAnActiveObjectAndItsFieldsComeFromTheFile) {
  Engine engine;
  const nlohmann::json scene = nlohmann::json::parse(R"({
    "name": "Lights",
    "objects": [
      { "name": "Off", "active": false, "components": [ { "type": "Light" } ] },
      { "name": "Disabled", "components": [ { "type": "Light", "enabled": false } ] },
      { "name": "Sun", "rotation": [90, 0, 0],
        "components": [ { "type": "Light", "color": [1, 0.5, 0.25, 1], "intensity": 0.8,
                          "ambientColor": [0.1, 0.2, 0.3, 1], "shadows": false } ] },
      { "name": "Second", "components": [ { "type": "Light" } ] }
    ] })");
  engine.addScene(SceneReader::fromJson(scene, "lights.json", -1), LoadSceneMode::Single);
  Light* light = Light::main();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->sceneObject().name(), "Sun");
  EXPECT_EQ(light->color, Color(1, 0.5f, 0.25f, 1));
  EXPECT_FLOAT_EQ(light->intensity, 0.8f);
  EXPECT_EQ(light->ambientColor, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_FALSE(light->shadows);
  EXPECT_NEAR(light->transform().forward().y, -1, 1e-5f) << "a sun turned 90 degrees about x shines straight down";
  // The choice follows the lights' current state: once Sun is disabled, the next call moves on to
  // Second, whose object is active.
  light->setEnabled(false);
  EXPECT_EQ(Light::main()->sceneObject().name(), "Second");
}

}  // namespace
}  // namespace engine
