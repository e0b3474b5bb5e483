#pragma once
// A rigid body: its object, and every collider on it or below it that has no
// nearer body of its own, make one simulated body. A dynamic body moves under
// gravity, forces and contacts and writes its placement back to its transform
// after each physics step; a kinematic one stays where game code puts its
// transform (it still pushes dynamic bodies and meets triggers). Moving the
// transform of a dynamic body teleports it at the next physics step, keeping
// its velocity. While the component is disabled or its object inactive, the
// body is not simulated and its colliders fall to the next body above, or are
// static. An object takes one rigid body; a second one is refused with an error line.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PositiveFloat.h"

class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

// How addForce, addForceAtPosition and addTorque apply their vector.
enum class ForceMode {
  Force,           // spread over the next physics step (newtons, newton metres)
  Impulse,         // a change of momentum, at once
  VelocityChange,  // a change of velocity, at once, whatever the mass
};

class RigidBody : public Component {
  ZURO_COMPONENT(RigidBody)

 public:
  ~RigidBody() override;

  float mass() const { return mass_.value; }
  void setMass(float mass);  // a mass of zero or less, or not finite, is refused with an error line
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  // Keeps the body from turning, as characters need.
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);

  // Velocities and the position refuse non-finite values with an error line, leaving the body as it was.
  // A kinematic body's velocity is how fast game code moved it in the last step; setting it has no effect.
  Vector3 velocity() const;
  void setVelocity(Vector3 velocity);
  // Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void setAngularVelocity(Vector3 velocity);
  // The object's world position; setting it moves the transform (and the body at the next physics step).
  Vector3 position() const;
  void setPosition(Vector3 position);

  // The volume-weighted centre of the body's solid colliders, from the object's
  // origin along world axes turned with the object; zero without solid colliders.
  Vector3 centerOfMass() const;
  Vector3 worldCenterOfMass() const;
  // The velocity of the body's material at a world point, turning included.
  Vector3 pointVelocity(Vector3 worldPoint) const;

  // Kinematic bodies, and bodies not simulated, ignore forces.
  void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  // The enabled colliders on active objects that belong to this body.
  std::vector<Collider*> colliders() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;  // keeps the runtime fields below while the body takes part

  bool acceptsVector(Vector3 v, const char* what) const;
  void changed();
  // The simulated body once its shape is up to date, or nullptr while it is not simulated.
  btRigidBody* built() const;
  bool takesForces() const;

  PositiveFloat mass_{1};
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  // Runtime only.
  Vector3 velocity_;         // kept while the body is not simulated
  Vector3 angularVelocity_;
  Vector3 centerOfMass_;     // set by the world whenever it rebuilds the body
  PhysicsWorld* world_ = nullptr;
  btRigidBody* bullet_ = nullptr;
  std::size_t physicsSlot_ = SIZE_MAX;
};

}  // namespace engine
