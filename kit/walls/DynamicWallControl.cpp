/*
 * Turns collision callbacks into lost health and, in the end, into loose pieces. start() finds the
 * rigid body and rescales its mass; without a body the wall ignores collisions. A collision then
 * runs through Damage(), which only changes Health, and the caller decides between damping the
 * wall and Break(). Break() works from the push stored by the latest hit that set it, which may be
 * an earlier collision.
 */
#include "kit/walls/DynamicWallControl.h"

#include <memory>
#include <vector>

#include "engine/describe/Describe.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Value.h"
#include "engine/runtime/Engine.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

ZURO_DEFINE_COMPONENT(DynamicWallControl)

void DynamicWallControl::describe(engine::TypeBuilder<DynamicWallControl>& t) {
  using W = DynamicWallControl;
  t.field("Health", &W::Health)
      .field("Strength", &W::Strength)
      .field("StrengthCutOff", &W::StrengthCutOff)
      .field("Flixibility", &W::Flixibility)
      .atLeast(kMinFlixibility)
      .field("ActionMultiplier", &W::ActionMultiplier)
      .field("ReactionMultiplier", &W::ReactionMultiplier)
      .field("AffectedByNon_Physical", &W::AffectedByNon_Physical)
      .runtimeField("_breakForce", &W::breakForce);
}

void DynamicWallControl::start() {
  body_ = getComponent<engine::RigidBody>();
  if (!body_) {
    error("needs a RigidBody on the same object: the wall takes no hits");
    return;
  }
  if (Flixibility < kMinFlixibility) {
    // A scene file is held to the limit when it loads; this catches values set by code.
    warn("Flixibility " + engine::formatNumber(Flixibility) + " is below " + engine::formatNumber(kMinFlixibility) +
         "; using " + engine::formatNumber(kMinFlixibility));
    Flixibility = kMinFlixibility;
  }
  // Divides the current mass, so a second run would divide again: mass 10 with Flixibility 0.5
  // becomes 20.
  body_->setMass(body_->mass() / Flixibility);
}

void DynamicWallControl::onCollisionEnter(const engine::Collision& collision) {
  engine::RigidBody* wall = body_.get();
  if (!wall || broken_) return;
  const Vector3 relative = collision.relativeVelocity;
  if (const engine::RigidBody* other = collision.rigidBody.get()) {
    Damage(ActionMultiplier * relative.sqrMagnitude() * other->mass());
    const engine::SceneObject* hitter = collision.sceneObject.get();
    // The push is stored even if Damage() took no health, and also when the hitter's object is
    // gone and its name can't be checked.
    if (!hitter || hitter->name().find("Brick") == std::string::npos) _breakForce = relative;
  } else if (AffectedByNon_Physical) {
    Damage(ActionMultiplier * relative.sqrMagnitude());
  }
  if (Health <= 0)
    Break();
  else
    wall->setVelocity(wall->velocity() * Flixibility);
}

void DynamicWallControl::Damage(float impact) {
  // With Strength 10 and StrengthCutOff 0.5, an impact of 12 costs 12 - 5 = 7 health, while one of
  // exactly 10 costs nothing.
  if (impact > Strength) Health -= impact - Strength * StrengthCutOff;
}

void DynamicWallControl::Break() {
  broken_ = true;
  // Dereferenced without a check because onCollisionEnter(), the only caller, has already returned
  // if there is no body.
  engine::RigidBody& wall = *body_;
  // The wall's motion as it was hit: detaching pieces moves its centre of mass.
  const Vector3 velocity = wall.velocity();
  const Vector3 spin = wall.angularVelocity();
  const Vector3 centre = wall.worldCenterOfMass();
  // The children as they are now: detaching changes the list.
  std::vector<engine::SceneObject*> pieces;
  for (const auto& child : sceneObject().children()) pieces.push_back(child.get());
  for (engine::SceneObject* piece : pieces) {
    auto& body = piece->addComponent<engine::RigidBody>();
    piece->transform().setParent(nullptr, true);
    const Vector3 at = piece->transform().position();
    // A point of a turning body moves at velocity + spin x offset from the centre. The push is
    // scaled by ReactionMultiplier - 1, so 1 adds nothing, 3 adds twice _breakForce and 0 reverses
    // it.
    body.setVelocity(velocity + Vector3::cross(spin, at - centre) + _breakForce * (ReactionMultiplier - 1));
    // A torque applied as a velocity change: the wall's spin, added to the piece's.
    body.setAngularVelocity(body.angularVelocity() + spin);
  }
  // Comes last, when the pieces no longer have the wall as their parent.
  engine::Engine::current().destroy(sceneObject());
}

}  // namespace Velk::ZURO_KIT
