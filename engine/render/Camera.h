#pragma once
// The view the drawing layer renders: its placement is the object's transform
// (looking along +z, up along +y), projected in perspective with a vertical
// field of view, or orthographically with a half-height of orthographicSize.
// Screen points are pixels from the bottom-left of the screen of the input state.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera : public Component {
  ZURO_COMPONENT(Camera)

 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  bool orthographic = false;
  float orthographicSize = 5;

  // The first enabled camera on an active object tagged "MainCamera", depth
  // first through the loaded scenes' roots and then the kept objects; nullptr if none.
  static Camera* main();

  // x, y: the screen point in pixels; z: the distance in front of the camera
  // along its forward axis (negative behind it). A point in the camera's own
  // plane (z = 0) has no screen point in perspective: x and y are not finite.
  Vector3 worldToScreenPoint(Vector3 world) const;
  // The ray from the near plane through a screen point, of unit direction.
  Ray screenPointToRay(Vector2 screen) const;

 private:
  // Width over height of the screen.
  static float aspect();
};

}  // namespace engine
