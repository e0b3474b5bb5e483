#pragma once
// Base of the colliders: the shape of a scene object for the physics. A collider
// belongs to the rigid body on its own object or, failing that, on its nearest
// ancestor, and moves as one with that body's other colliders; with no body
// anywhere above it, it is static and stays where its transform puts it. A
// trigger collider is passed through and reports entering and leaving instead.
// The component's enabled flag switches it: a disabled collider, or one on an
// inactive object, is not simulated, never hit by ray casts, and its contacts
// end without notices.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/math/Bounds.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
  ZURO_COMPONENT(Collider)

 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);
  // Centre of the shape in the object's local space.
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);  // a non-finite centre is refused with an error line

  // The world-space box around the shape, where the transform puts it now.
  Bounds bounds() const;
  // The point of bounds() nearest to `point`: the point itself when it is inside.
  Vector3 closestPointOnBounds(Vector3 point) const;
  // The nearest active, enabled rigid body on this object or above it; nullptr for a static collider.
  RigidBody* attachedRigidBody() const;

  void onEnable() override;
  void onDisable() override;

 protected:
  // Tells the physics that a value of the shape changed.
  void shapeChanged();
  // False, with an error line naming this collider, for a negative or non-finite value.
  bool acceptsLength(float value, const char* what) const;

  // Lengths below this reach Bullet at this size: a zero radius set by game code is a point.
  static constexpr float kMinimumExtent = 1e-4f;

 private:
  friend class PhysicsWorld;  // asks the shape questions and keeps the runtime fields below

  // The shape in world units for an object of this world scale, centred on its own origin.
  virtual std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const = 0;
  virtual float volume(Vector3 scale) const = 0;
  // Half the size of the box around the shape, along the object's own axes.
  virtual Vector3 halfExtents(Vector3 scale) const = 0;
  // Where a ray from `origin` along the unit `direction` (both in the shape's own
  // frame) enters the shape: its distance and the outward normal there. False when
  // it misses, and when it starts inside the shape or on it heading out.
  virtual bool raycastShape(Vector3 origin, Vector3 direction, Vector3 scale, float& distance,
                            Vector3& normal) const = 0;

  bool isTrigger_ = false;
  Vector3 center_;
  // Runtime only, kept by the physics world while the collider takes part.
  PhysicsWorld* world_ = nullptr;
  std::size_t physicsSlot_ = SIZE_MAX;
  std::uint32_t order_ = 0;   // first registration order: notices and equal-distance hits follow it
  std::uint32_t serial_ = 0;  // renewed whenever the collider's contacts must end
};

}  // namespace engine
