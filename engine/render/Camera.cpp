/*
 * Finds the camera to draw with and converts between world points and screen pixels. Both
 * conversions go through view coordinates that run from -1 to 1 across the screen, and take the
 * screen size from the current engine's input state on each call, so a resize shows at once. The
 * object's position and rotation place the view; its scale plays no part.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/describe/Describe.h"

namespace engine {

namespace {

Camera* findMainCamera(const SceneObject& o) {
  if (!o.activeInHierarchy()) return nullptr;
  // A tagged object whose cameras are all disabled does not end the search: its children are still
  // looked through.
  if (o.compareTag("MainCamera"))
    for (Camera* c : o.getComponents<Camera>())
      if (c->enabled()) return c;
  for (const auto& child : o.children())
    if (Camera* found = findMainCamera(*child)) return found;
  return nullptr;
}

Vector2 screenSize() {
  const InputState& input = Engine::current().input();
  return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

}  // namespace

ZURO_DEFINE_COMPONENT(Camera)

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize);
}

Camera* Camera::main() {
  const Engine& engine = Engine::current();
  for (const auto& scene : engine.scenes())
    for (const auto& root : scene->roots())
      if (Camera* found = findMainCamera(*root)) return found;
  for (const auto& root : engine.keptScene().roots())
    if (Camera* found = findMainCamera(*root)) return found;
  return nullptr;
}

float Camera::aspect() {
  const Vector2 size = screenSize();
  return size.x / size.y;
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
  const Vector3 p = Quaternion::inverse(transform().rotation()) * (world - transform().position());
  // Half the view's height and width at the point's depth (perspective) or anywhere (orthographic).
  const float halfHeight = orthographic ? orthographicSize : p.z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float halfWidth = halfHeight * aspect();
  // For example, on an 800 x 600 screen with orthographicSize 5, a point at camera-space (0, 2.5,
  // 10) has halfHeight 5 and lands at ((0 + 0.5) * 800, (0.25 + 0.5) * 600, 10) = (400, 450, 10).
  const Vector2 size = screenSize();
  return {(p.x / halfWidth * 0.5f + 0.5f) * size.x, (p.y / halfHeight * 0.5f + 0.5f) * size.y, p.z};
}

Ray Camera::screenPointToRay(Vector2 screen) const {
  const Vector2 size = screenSize();
  // The point in [-1, 1] across the view.
  const float nx = screen.x / size.x * 2 - 1;
  const float ny = screen.y / size.y * 2 - 1;
  const Quaternion rotation = transform().rotation();
  const Vector3 position = transform().position();
  // Orthographic rays are parallel: the screen point moves the origin, not the direction.
  if (orthographic) {
    const Vector3 local(nx * orthographicSize * aspect(), ny * orthographicSize, nearClip);
    return {position + rotation * local, rotation * Vector3::forward()};
  }
  // Direction to the point on the plane one unit ahead; scaled by nearClip it lies on the near plane.
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const Vector3 ahead(nx * tanHalf * aspect(), ny * tanHalf, 1);
  // The origin uses the unnormalized vector, whose z of 1 puts it exactly nearClip deep;
  // normalizing first would pull off-centre origins closer than the near plane.
  return {position + rotation * (ahead * nearClip), (rotation * ahead).normalized()};
}

}  // namespace engine
