#pragma once
// What a ray cast reports for one collider it hits.
#include "engine/base/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;  // unit normal of the surface hit, on the side the ray came from
  float distance = 0;
  Ref<Collider> collider;
  Ref<SceneObject> sceneObject;  // the collider's object
  Ref<RigidBody> rigidBody;      // the body the collider belongs to; absent for a static collider
};

}  // namespace engine
