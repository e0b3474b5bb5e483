/*
 * Turns a 2D direction by a heading and picks the object that supplies the heading.
 */
#include "kit/movement/CameraHeading.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace Velk::ZURO_KIT {

engine::Vector2 turnedByHeading(engine::Vector2 direction, float headingDegrees) {
  // Angles run clockwise from +y: (0, 1) with heading 90 gives (1, 0). A zero input counts as
  // angle 0.
  const float theta = std::atan2(direction.x, direction.y) + headingDegrees * engine::Mathf::PI / 180;
  return {std::sin(theta), std::cos(theta)};
}

const engine::SceneObject* headingObject(const engine::Ref<engine::SceneObject>& followedCamera) {
  if (const engine::SceneObject* followed = followedCamera.get()) return followed;
  const engine::Camera* main = engine::Camera::main();
  return main ? &main->sceneObject() : nullptr;
}

}  // namespace Velk::ZURO_KIT
