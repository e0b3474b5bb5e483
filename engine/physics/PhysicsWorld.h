#pragma once
// The rigid-body simulation of the running scenes, on Bullet. Colliders and
// rigid bodies join and leave it from their lifecycle calls; the engine runs
// step() once per fixed step, after the fixed updates:
//   1. placements from the transforms (static colliders, kinematic bodies and
//      teleported dynamic bodies are where their transforms say);
//   2. the Bullet step;
//   3. dynamic bodies write their placement back to their transforms;
//   4. the trigger pass: which triggers overlap what, tested exactly where the
//      step left everything (triggers are not Bullet objects);
//   5. contact notices, in a stable order: triggers entered, triggers left,
//      collisions begun; pairs in the order their colliders first took part.
// A trigger pair needs a trigger on either side and a rigid body (kinematic
// included) on either side; a collision needs two solid colliders and a dynamic
// body on either side. A pair that stays in contact raises nothing more; one
// that comes apart and touches again raises again. A notice goes to every
// component of the collider's object and, when it differs, of its rigid body's
// object (disabled components included, so that they may switch themselves on)
// whose type overrides its handler; the others are never looked at.
// Handlers may change anything: a notice still due when one of its colliders has
// been disabled or destroyed is dropped, and that collider's contacts end
// without "left" notices. Gravity is (0, -9.81, 0) unless set.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/LayerMask.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class RigidBody;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 gravity() const;
  void setGravity(Vector3 gravity);  // a non-finite gravity is refused with an error line

  void step(float dt);

  // Which layers meet (contacts and triggers); the engine sets its build list's when it makes the world.
  const LayerCollisions& layerCollisions() const;
  void setLayerCollisions(const LayerCollisions& layers);
  // Pairs of a trigger and another collider that overlapped after the last step.
  std::size_t triggerOverlapCount() const;

  // Ray casts see colliders where the last physics step (or their creation) put
  // them, triggers included. A ray starting inside a collider, or on its surface
  // heading out, does not hit it. `maxDistance` may be infinite.
  bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layers);
  // One hit per collider, nearest first.
  std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layers);

  // Membership, for Collider and RigidBody from their lifecycle calls and setters only:
  // they join when enabled, leave when disabled or destroyed, and say when a value
  // that shapes the simulation changed.
  void add(Collider& collider);
  void remove(Collider& collider);
  void changed(Collider& collider);
  void add(RigidBody& body);
  void remove(RigidBody& body);
  void changed(RigidBody& body);
  // Brings colliders and bodies that joined or changed since the last call into Bullet.
  void prepare();

 private:
  struct Impl;  // engine/physics/PhysicsWorldImpl.h

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
