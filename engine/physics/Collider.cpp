/*
 * Ties a collider's life to the physics world and answers where it is. Enabling adds it to the
 * running engine's world; disabling or destroying it removes it while `world_` is set. Setters of
 * this class and of the shapes report through shapeChanged(), which does nothing outside a world.
 * bounds() builds on the derived class's halfExtents() and the current transform.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Collider)

void Collider::describe(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger_).field("center", &Collider::center_);
}

Collider::~Collider() {
  // The derived part is already destroyed here, so remove() must not call makeShape() or the other
  // pure virtual functions.
  if (world_) world_->remove(*this);
}

void Collider::onEnable() { Engine::current().physics().add(*this); }

void Collider::onDisable() {
  if (world_) world_->remove(*this);
}

void Collider::setIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(Vector3 center) {
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    Log::error(typeInfo().name + " on \"" + sceneObject().path() + "\": centre " + formatValue(Value(center)) +
               " refused, it must be finite");
    return;
  }
  center_ = center;
  shapeChanged();
}

void Collider::shapeChanged() {
  if (world_) world_->changed(*this);
}

bool Collider::acceptsLength(float value, const char* what) const {
  // Zero passes; the shapes raise it to kMinimumExtent themselves.
  if (std::isfinite(value) && value >= 0) return true;
  Log::error(typeInfo().name + " on \"" + sceneObject().path() + "\": " + what + " " + formatNumber(value) +
             " refused, it must be finite and not negative");
  return false;
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  const Vector3 h = halfExtents(t.lossyScale());
  const Quaternion r = t.rotation();
  // The box around a turned box reaches as far as its three turned half axes add up, signs
  // ignored. Half extents (2, 1, 1) turned 90 degrees about z become (1, 2, 1).
  const Vector3 ax = r * Vector3(h.x, 0, 0);
  const Vector3 ay = r * Vector3(0, h.y, 0);
  const Vector3 az = r * Vector3(0, 0, h.z);
  const Vector3 extents(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                        std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                        std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
  return {t.transformPoint(center_), extents * 2.0f};
}

Vector3 Collider::closestPointOnBounds(Vector3 point) const {
  const Bounds b = bounds();
  const Vector3 lo = b.min();
  const Vector3 hi = b.max();
  return {std::clamp(point.x, lo.x, hi.x), std::clamp(point.y, lo.y, hi.y), std::clamp(point.z, lo.z, hi.z)};
}

RigidBody* Collider::attachedRigidBody() const {
  // A disabled body does not end the search: an active one further up is used instead.
  for (const SceneObject* o = &sceneObject(); o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->isActiveAndEnabled()) return body;
  return nullptr;
}

}  // namespace engine
