/*
 * Moves one crowd figure to its place and settles what happens when it touches something.
 * EditIdlePos and PushTowardTower record a start and a difference and set easeDelta_ to 0;
 * update() then carries the figure along until it reaches 1, and StopMoving cuts that short.
 * Contacts lead to a jump, a death or a stay on a step. In the last two the figure is detached
 * from the holder, and the parent test in onTriggerEnter then keeps it out of further contacts.
 * The holder and leader are remembered from awake(), so they still serve after the detachment.
 */
#include "games/runner/CharChildControl.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/describe/Describe.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "games/runner/CharacterControl_Count.h"
#include "games/runner/EnemySpotControl.h"
#include "kit/gates/Zuro_Repeat.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

constexpr int kJumpPadLayer = 11;
constexpr int kEnemyMemberLayer = 8;
constexpr int kObstacleLayer = 9;
constexpr float kTowerGlideFactor = 8;  // the tower glide takes this many times the ease
constexpr float kSplatLift = 0.05f;
constexpr float kSplatSpread = 0.5f;

void switchCollidersOff(const engine::SceneObject& object) {
  for (engine::Collider* collider : object.getComponents<engine::Collider>()) collider->setEnabled(false);
}

}  // namespace

ZURO_DEFINE_COMPONENT(CharChildControl)

void CharChildControl::describe(engine::TypeBuilder<CharChildControl>& t) {
  using C = CharChildControl;
  t.field("ToPositionDelta", &C::ToPositionDelta)
      .field("JumpForce", &C::JumpForce)
      .field("AnimationController", &C::AnimationController)
      .field("SplatList", &C::SplatList)
      .field("EnemySplatList", &C::EnemySplatList)
      .runtimeField("IdleTargetPos", &C::idleTargetPos)
      .runtimeField("easeDelta", &C::easeDelta)
      .op("EditIdlePos", &C::EditIdlePos)
      .op("PushTowardTower", &C::PushTowardTower)
      .op("StopMoving", &C::StopMoving)
      .op("EditAnimation", &C::EditAnimation)
      .op("DestroyChild", &C::DestroyChild);
}

void CharChildControl::awake() {
  // At creation, as a clone is placed under the holder: its first contacts may come before its start call.
  holderObj_ = engine::Ref<engine::SceneObject>(sceneObject().parent());
  parentObj_ = engine::Ref<engine::SceneObject>(holderObj_ ? holderObj_->parent() : nullptr);
}

void CharChildControl::setRun(bool run) const {
  if (AnimationController) AnimationController->setBool("Run", run);
}

void CharChildControl::EditIdlePos(float x, float y, float z, bool RunAnim) {
  const float speed = engine::Engine::current().random().range(0.8f, 1.2f);
  if (AnimationController) AnimationController->setFloat("RandomSpeed", speed);
  setRun(RunAnim);
  // The ease begins wherever the figure is now, so a new place given halfway through an old ease
  // causes no jump.
  startPos_ = transform().localPosition();
  IdleTargetPos = Vector3(x, y, z);
  // Kept as start minus target, because update() subtracts it: from x 4 to x 1 it is 3, and 4 - 3
  // ends at 1.
  targetPos_ = startPos_ - IdleTargetPos;
  easeDelta_ = 0;
}

void CharChildControl::PushTowardTower() {
  startPos_ = transform().localPosition();
  // x has no difference to cover, while y and z lose their whole value: from (2, 1, 3) the figure
  // ends at (2, 0, 0).
  targetPos_ = Vector3(0, startPos_.y, startPos_.z);
  // The factor stays in the field: 0.5 seconds becomes 4, for this glide and for later eases.
  ToPositionDelta *= kTowerGlideFactor;
  easeDelta_ = 0;
  if (auto* body = getComponent<engine::RigidBody>()) {
    body->setIsKinematic(true);
    body->setUseGravity(false);
  }
}

void CharChildControl::StopMoving(bool RunAnimationState) {
  easeDelta_ = 1;
  setRun(RunAnimationState);
}

void CharChildControl::EditAnimation(bool move) { setRun(move); }

void CharChildControl::update() {
  // The exact comparison holds because the clamp below yields 1 itself. At rest the position is
  // not written, which leaves the body free to move the figure, as in a jump.
  if (easeDelta_ == 1) return;
  // An ease of no length (or a bad one) ends at once rather than dividing by zero.
  easeDelta_ = ToPositionDelta > 0 ? std::min(easeDelta_ + engine::Time::deltaTime() / ToPositionDelta, 1.0f) : 1.0f;
  const float rest = 1 - easeDelta_;
  // At half time rest is 0.5 and eased is 0.875, so seven eighths of the way are already done:
  // fast at first, slow at the end.
  const float eased = 1 - rest * rest * rest;
  transform().setLocalPosition(startPos_ - targetPos_ * eased);
}

void CharChildControl::onTriggerEnter(engine::Collider& other) {
  // Only figures of the crowd touch things: not a dying one, nor one parked on a step; and only
  // things still there (a member killed a moment ago has its collider off).
  if (dying_ || !holderObj_ || sceneObject().parent() != holderObj_.get() || !other.enabled()) return;
  engine::SceneObject& touched = other.sceneObject();
  if (touched.layer() == kJumpPadLayer) {
    // Replaces the velocity instead of adding to it, so the jump is equally strong whatever the
    // figure was doing; any sideways speed is dropped.
    if (auto* body = getComponent<engine::RigidBody>()) body->setVelocity(Vector3(0, JumpForce, 0));
  } else if (touched.compareTag("Enemy")) {
    if (touched.layer() == kEnemyMemberLayer) {
      killMember(touched);
      DestroyChild();
    } else if (touched.layer() == kObstacleLayer) {
      DestroyChild();
    }
  } else if (touched.compareTag("Score Object")) {
    reachStep(touched);
  }
}

void CharChildControl::killMember(engine::SceneObject& member) {
  leaveSplat(EnemySplatList, member.transform().position() + Vector3(0, kSplatLift, 0), false);
  // Read before the member is detached; afterwards the link to the group whose count must be
  // refreshed is lost.
  engine::SceneObject* group = member.parent();
  // Out of its group and untouchable at once: one member for one figure, and an exact count.
  switchCollidersOff(member);
  member.transform().setParent(nullptr);
  engine::Engine::current().destroy(member);
  if (group)
    if (auto* enemies = group->getComponent<EnemySpotControl>()) enemies->UpdateChildNumber();
}

void CharChildControl::reachStep(engine::SceneObject& step) {
  if (auto* sound = step.getComponent<engine::AudioSource>()) sound->play();
  if (parentObj_)
    if (auto* leader = parentObj_->getComponent<CharacterControl_Count>(); leader && leader->MainControl)
      if (auto* steps = leader->MainControl->getComponent<Zuro_Repeat>()) steps->Collected(&step);
  transform().setParent(nullptr);  // it stays on the step
  setRun(false);
}

void CharChildControl::DestroyChild() {
  // A figure that touches two deadly things at once dies once: one splat and one recount.
  if (dying_) return;
  dying_ = true;
  switchCollidersOff(sceneObject());
  transform().setParent(nullptr);  // out of the crowd at once
  // The sound sits on the holder, so it does not end with the figure, and it is not restarted
  // while playing: many deaths together give one sound.
  if (holderObj_)
    if (auto* sound = holderObj_->getComponent<engine::AudioSource>(); sound && !sound->isPlaying()) sound->play();
  leaveSplat(SplatList, transform().position() + Vector3(0, kSplatLift, 0), true);
  if (parentObj_)
    if (auto* leader = parentObj_->getComponent<CharacterControl_Count>()) leader->UpdateChildNumber();
  engine::Engine::current().destroy(sceneObject());
}

void CharChildControl::leaveSplat(const std::vector<engine::Ref<engine::SceneObject>>& splats, Vector3 at,
                                  bool scattered) {
  if (splats.empty()) return;
  engine::Random& random = engine::Engine::current().random();
  // Relies on the integer range leaving out its upper end: three templates give 0, 1 or 2.
  const int pick = random.range(0, static_cast<int>(splats.size()));
  if (scattered) {
    at.x += random.range(-kSplatSpread, kSplatSpread);
    at.z += random.range(-kSplatSpread, kSplatSpread);
  }
  if (const engine::SceneObject* splat = splats[static_cast<std::size_t>(pick)].get())
    engine::Engine::current().instantiate(*splat, at, engine::Quaternion::euler(90, 0, 0));
}

}  // namespace Velk::ZURO_KIT
