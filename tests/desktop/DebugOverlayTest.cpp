/*
 * Checks the text lines that the desktop debug overlay builds for a selected object. A one-object
 * scene is set up, the selection is stepped onto that object, and the lines from its component
 * heading onwards are compared.
 */
#include "platform/desktop/DebugOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/physics/RigidBody.h"

namespace desktop {
namespace {

// The inspector lists the selected object's authored fields, then its run-time values marked read-only.
TEST(DebugOverlayTest, RunTimeValuesFollowTheAuthoredFieldsMarkedReadOnly) {
  engine::Engine engine;
  engine::SceneObject& ball = engine::SceneObject::create("Ball");
  ball.addComponent<engine::RigidBody>().setVelocity({0, 2, 0});
  DebugOverlay overlay;
  overlay.step(1);
  ASSERT_EQ(overlay.selected(), &ball);
  const std::vector<std::string> lines = overlay.lines({});
  std::vector<std::string> fields;
  // Skips what precedes the heading and takes all that follows, so additional lines after the
  // run-time values fail too. A missing heading leaves the list empty, which also fails.
  for (auto at = std::find(lines.begin(), lines.end(), "RigidBody"); at != lines.end(); ++at) fields.push_back(*at);
  EXPECT_EQ(fields, (std::vector<std::string>{"RigidBody", "  mass: 1.0", "  useGravity: true", "  isKinematic: false",
                                              "  freezeRotation: false", "  velocity: [0.0,2.0,0.0]  (read-only)",
                                              "  angularVelocity: [0.0,0.0,0.0]  (read-only)"}));
}

}  // namespace
}  // namespace desktop
