/*
 * Keeps a body's settings and turns calls on it into Bullet calls while it has a Bullet body.
 * Changed settings are stored and reported to the world, which brings them into Bullet when
 * prepared. Velocities are read from and written to Bullet while bullet_ is set, and the
 * component's own fields otherwise. Force calls check their vectors and the body's state first,
 * then go through built() so that pending changes are in before they act.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(RigidBody)

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
  t.field("mass", &RigidBody::mass_)
      .field("useGravity", &RigidBody::useGravity_)
      .field("isKinematic", &RigidBody::isKinematic_)
      .field("freezeRotation", &RigidBody::freezeRotation_)
      .runtimeField("velocity", &RigidBody::velocity)
      .runtimeField("angularVelocity", &RigidBody::angularVelocity);
}

RigidBody::~RigidBody() {
  if (world_) world_->remove(*this);
}

void RigidBody::onEnable() { Engine::current().physics().add(*this); }

void RigidBody::onDisable() {
  if (world_) world_->remove(*this);
}

void RigidBody::changed() {
  if (world_) world_->changed(*this);
}

// Preparing may rebuild the body, so bullet_ is read only afterwards; take the pointer afresh for
// each call instead of keeping it.
btRigidBody* RigidBody::built() const {
  if (world_) world_->prepare();
  return bullet_;
}

bool RigidBody::takesForces() const { return bullet_ && !isKinematic_; }

bool RigidBody::acceptsVector(Vector3 v, const char* what) const {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  Log::error("RigidBody on \"" + sceneObject().path() + "\": " + what + " " + formatValue(Value(v)) +
             " refused, it must be finite");
  return false;
}

void RigidBody::setMass(float mass) {
  // The finite test is needed beside the comparison: NaN <= 0 is false, so NaN would get past the
  // second half alone.
  if (!std::isfinite(mass) || mass <= 0) {
    Log::error("RigidBody on \"" + sceneObject().path() + "\": mass " + formatNumber(mass) +
               " refused, it must be finite and above zero");
    return;
  }
  mass_.value = mass;
  changed();
}

void RigidBody::setUseGravity(bool use) {
  useGravity_ = use;
  changed();
}

void RigidBody::setIsKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  changed();
}

void RigidBody::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  changed();
}

Vector3 RigidBody::velocity() const { return bullet_ ? fromBullet(bullet_->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(Vector3 velocity) {
  if (!acceptsVector(velocity, "velocity")) return;
  if (bullet_)
    bullet_->setLinearVelocity(toBullet(velocity));
  else
    velocity_ = velocity;
}

Vector3 RigidBody::angularVelocity() const {
  return bullet_ ? fromBullet(bullet_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vector3 velocity) {
  if (!acceptsVector(velocity, "angular velocity")) return;
  // Bullet stores a velocity set directly without applying the body's angular factor, so a frozen
  // body's is zeroed here.
  if (freezeRotation_) velocity = Vector3();
  if (bullet_)
    bullet_->setAngularVelocity(toBullet(velocity));
  else
    angularVelocity_ = velocity;
}

Vector3 RigidBody::position() const { return transform().position(); }

void RigidBody::setPosition(Vector3 position) {
  if (!acceptsVector(position, "position")) return;
  transform().setPosition(position);
}

Vector3 RigidBody::centerOfMass() const {
  // The world fills in centerOfMass_ when it rebuilds the body, so pending collider changes must
  // be brought in before it is read.
  if (world_) world_->prepare();
  return centerOfMass_;
}

Vector3 RigidBody::worldCenterOfMass() const {
  // The offset is turned but not scaled. With the object at (10, 0, 0), turned 180 degrees about
  // y, a centre of (1, 0, 0) lands at (9, 0, 0).
  return transform().position() + transform().rotation() * centerOfMass();
}

Vector3 RigidBody::pointVelocity(Vector3 worldPoint) const {
  // Linear velocity plus spin cross arm: turning at (0, 2, 0), a point (3, 0, 0) from the centre
  // gains (0, 0, -6).
  return velocity() + Vector3::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void RigidBody::addForce(Vector3 force, ForceMode mode) {
  if (!acceptsVector(force, "force") || !takesForces()) return;
  btRigidBody* body = built();
  switch (mode) {
    case ForceMode::Force: body->applyCentralForce(toBullet(force)); break;
    case ForceMode::Impulse: body->applyCentralImpulse(toBullet(force)); break;
    case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + toBullet(force)); break;
  }
}

void RigidBody::addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  if (!acceptsVector(force, "force") || !acceptsVector(worldPoint, "force position") || !takesForces()) return;
  btRigidBody* body = built();
  // Bullet takes the point of application relative to the centre of mass, not as a world position.
  const btVector3 arm = toBullet(worldPoint - worldCenterOfMass());
  switch (mode) {
    case ForceMode::Force: body->applyForce(toBullet(force), arm); break;
    case ForceMode::Impulse: body->applyImpulse(toBullet(force), arm); break;
    // Bullet divides an impulse by the mass, so multiplying first cancels it: for mass 4, (0, 3,
    // 0) becomes an impulse of (0, 12, 0) and adds 3 to the linear speed. The turning still
    // depends on the arm and the inertia.
    case ForceMode::VelocityChange: body->applyImpulse(toBullet(force * mass_.value), arm); break;
  }
}

void RigidBody::addTorque(Vector3 torque, ForceMode mode) {
  if (!acceptsVector(torque, "torque") || !takesForces()) return;
  btRigidBody* body = built();
  switch (mode) {
    case ForceMode::Force: body->applyTorque(toBullet(torque)); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(toBullet(torque)); break;
    case ForceMode::VelocityChange:
      // Bullet's torque calls apply the angular factor themselves; setting the velocity does not,
      // so the added part is multiplied by it, axis by axis.
      body->setAngularVelocity(body->getAngularVelocity() + toBullet(torque) * body->getAngularFactor());
      break;
  }
}

std::vector<Collider*> RigidBody::colliders() const {
  std::vector<Collider*> found;
  // The search also returns colliders below a nearer body; comparing the attached body leaves
  // those out.
  for (Collider* c : sceneObject().getComponentsInChildren<Collider>())
    if (c->enabled() && c->attachedRigidBody() == this) found.push_back(c);
  return found;
}

}  // namespace engine
