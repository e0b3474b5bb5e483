/*
 * Fills an enemy group with members and plays its side of a fight. The crowd's leader opens the
 * fight through StartAttacking; update then sends the members at the leader and watches the child
 * count, which alone decides when the group is beaten. At that point the group calls the crowd's
 * StopAttack, so the run can go on, and removes itself. If the crowd is used up first, the crowd
 * calls StopAttacking instead.
 */
#include "games/runner/EnemySpotControl.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/describe/Describe.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "games/runner/CharacterControl_Count.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

constexpr float kChaseSpeed = 1.75f;   // units per second toward the leader
constexpr float kShrinkSpeed = 4;      // scale units per second once beaten
constexpr float kRemoveDelay = 1;      // seconds from the beating to the removal

}  // namespace

ZURO_DEFINE_COMPONENT(EnemySpotControl)

void EnemySpotControl::describe(engine::TypeBuilder<EnemySpotControl>& t) {
  using E = EnemySpotControl;
  t.field("NumberOfChilds", &E::NumberOfChilds)
      .field("CurrentChildCount", &E::CurrentChildCount)
      .field("EnemyPref", &E::EnemyPref)
      .field("CircleRange", &E::CircleRange)
      .field("CircleScaleFactor", &E::CircleScaleFactor)
      .atLeast(0.01f)
      .field("DistanceFactor", &E::DistanceFactor)
      .field("Radius", &E::Radius)
      .runtimeField("_attack", &E::attacking)
      .op("SpawnChilds", &E::SpawnChilds)
      .op("StartAttacking", &E::StartAttacking)
      .op("StopAttacking", &E::StopAttacking)
      .op("UpdateChildNumber", &E::UpdateChildNumber);
}

void EnemySpotControl::start() { SpawnChilds(); }

// NumberOfChilds is the wanted size on entry and the real count on return. Calling this again
// would put as many members again on the same places.
void EnemySpotControl::SpawnChilds() {
  if (!EnemyPref) {
    warn("no EnemyPref; the group has no members");
  } else {
    engine::Engine& engine = engine::Engine::current();
    const engine::Quaternion facing = engine::Quaternion::euler(0, 180, 0);
    float widest = 0;
    for (std::int32_t i = 0; i < NumberOfChilds; ++i) {
      engine::SceneObject* member = engine.instantiate(*EnemyPref, transform().position(), facing, &transform());
      if (!member) break;  // refused by the clone limits, which said so
      const Vector3 place = CharacterControl_Count::formationPlace(i, DistanceFactor, Radius);
      member->transform().setLocalPosition(place);
      // Only places right of the centre widen the ring: a widest x of 3 with a CircleScaleFactor
      // of 1.5 gives scale 2.
      widest = std::max(widest, place.x);
    }
    if (CircleRange) CircleRange->transform().setLocalScale(Vector3::one() * (widest / CircleScaleFactor));
  }
  UpdateChildNumber();
}

void EnemySpotControl::StartAttacking(engine::SceneObject* target) {
  attack_ = true;
  target_ = engine::Ref<engine::SceneObject>(target);
  // With the group's own colliders off, the leader cannot set off the same fight twice.
  for (engine::Collider* collider : sceneObject().getComponents<engine::Collider>()) collider->setEnabled(false);
  setMembersRunning(true);
  if (!target) return;
  const Vector3 at = target->transform().position();
  for (std::size_t i = 0; i < transform().childCount(); ++i) transform().child(i).lookAt(at);
}

// Clearing attack_ also keeps update from calling StopAttack on a crowd that has already lost.
void EnemySpotControl::StopAttacking() {
  attack_ = false;
  setMembersRunning(false);
}

void EnemySpotControl::setMembersRunning(bool run) const {
  for (std::size_t i = 0; i < transform().childCount(); ++i)
    if (engine::Transform* model = transform().child(i).find("Model"))
      if (auto* animator = model->sceneObject().getComponent<engine::Animator>()) animator->setBool("Run", run);
}

void EnemySpotControl::UpdateChildNumber() {
  NumberOfChilds = static_cast<std::int32_t>(transform().childCount());
  if (CurrentChildCount) CurrentChildCount->text = std::to_string(NumberOfChilds);
}

void EnemySpotControl::update() {
  const float dt = engine::Time::deltaTime();
  const std::size_t members = transform().childCount();
  // A last single member stands still and lets the crowd come to it.
  if (attack_ && members >= 2) chase(kChaseSpeed * dt);
  if (members != 0) return;
  // Beaten (or never manned): the fight ends, and the group shrinks away.
  engine::Transform& whole = transform().parent() ? *transform().parent() : transform();
  // attack_ is cleared just below, so the crowd is released and the removal scheduled once, while
  // the shrinking goes on each frame. From scale 1 it takes 0.25 s, well within the 1 s before
  // removal.
  if (attack_) {
    if (target_)
      if (auto* crowd = target_->getComponent<CharacterControl_Count>()) crowd->StopAttack();
    engine::Engine::current().destroy(whole.sceneObject(), kRemoveDelay);
  }
  attack_ = false;
  whole.setLocalScale(Vector3::moveTowards(whole.localScale(), Vector3::zero(), kShrinkSpeed * dt));
}

void EnemySpotControl::chase(float reach) const {
  if (!target_) return;
  const Vector3 leader = target_->transform().position();
  for (std::size_t i = 0; i < transform().childCount(); ++i) {
    engine::Transform& member = transform().child(i);
    const Vector3 at = member.position();
    // The member keeps its own height and closes in only along the ground.
    member.setPosition(Vector3::moveTowards(at, Vector3(leader.x, at.y, leader.z), reach));
  }
}

}  // namespace Velk::ZURO_KIT
