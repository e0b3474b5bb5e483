#pragma once
// What a collision notice tells each party about the other: its collider, object
// and rigid body, how fast it came, and where the two touch.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct Collision {
  struct Contact {
    Vector3 point;
    Vector3 normal;    // unit, pointing from the other party toward the one notified
    float separation;  // negative while the shapes overlap
  };

  Ref<Collider> collider;        // the other party's collider
  Ref<SceneObject> sceneObject;  // its object
  Ref<RigidBody> rigidBody;      // its rigid body; absent for a static collider
  // The other party's velocity minus the notified party's, as they met (before the contact pushed them apart).
  Vector3 relativeVelocity;
  std::vector<Contact> contacts;
};

}  // namespace engine
