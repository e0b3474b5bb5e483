/*
 * Input handlers and the per-frame update meet only through shared state: the handlers store a
 * walk or dash direction and set flags, and update turns these into a body velocity, a model turn
 * and a camera position. A walk lasts from a press until the release clears the flag and the
 * direction. A dash is a routine that raises its own flag, waits and lowers it, and update gives
 * it priority over walking. The walk visuals are switched by the handlers and the dash routine,
 * not by update, so a new path that changes the walking state must switch them too.
 */
#include "kit/movement/Zuro_FreeMovement.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/RigidBody.h"
#include "engine/describe/Describe.h"
#include "engine/reflect/Value.h"
#include "engine/render/ParticleEffect.h"
#include "kit/movement/CameraHeading.h"
#include "kit/movement/MovementVisuals.h"

ZURO_ENUM(::Velk::ZURO_KIT::Zuro_FreeMovement::TargetAxis, "X_And_Z", "X_And_Y")

namespace Velk::ZURO_KIT {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Below this squared length a swipe carries no direction.
constexpr float kNoDirectionSquared = 1e-10f;

}  // namespace

ZURO_DEFINE_COMPONENT(Zuro_FreeMovement)

void Zuro_FreeMovement::describe(engine::TypeBuilder<Zuro_FreeMovement>& t) {
  using M = Zuro_FreeMovement;
  // Each lower bound applies to the field named just before it. The bounds matter to update, which
  // multiplies by the speeds as they are: a negative Speed would walk backwards.
  t.field("EnableOnStart", &M::EnableOnStart)
      .field("EnableMove", &M::EnableMove)
      .field("EnableDash", &M::EnableDash)
      .field("EnableRotation", &M::EnableRotation)
      .field("RotateModel", &M::RotateModel)
      .field("MoveAxis", &M::MoveAxis)
      .field("FollowedCamera", &M::FollowedCamera)
      .field("FixDirectionOnCameraAngle", &M::FixDirectionOnCameraAngle)
      .field("Speed", &M::Speed)
      .atLeast(0)
      .field("DashSpeed", &M::DashSpeed)
      .atLeast(0)
      .field("DashDuration", &M::DashDuration)
      .atLeast(0)
      .field("RotationSpeed", &M::RotationSpeed)
      .atLeast(0)
      .field("MoveDustFX", &M::MoveDustFX)
      .field("MoveStepSoundEffect", &M::MoveStepSoundEffect)
      .field("EnableAnimationControl", &M::EnableAnimationControl)
      .field("AnimationControl", &M::AnimationControl)
      .field("OnMove_Bool", &M::OnMove_Bool)
      .field("OnSwipe_Bool", &M::OnSwipe_Bool)
      .op("EnableState", &M::EnableState)
      .op("OnInputDetected", &M::OnInputDetected)
      .op("OnExceedMinRange", &M::OnExceedMinRange)
      .op("OnInputUpdated", &M::OnInputUpdated)
      .op("OnRawValueUpdated", &M::OnRawValueUpdated)
      .op("OnSwipeDetected", &M::OnSwipeDetected)
      .op("OnAutoSwipeDetected", &M::OnAutoSwipeDetected)
      .op("OnInputReleased", &M::OnInputReleased)
      .op("VisualControl", &M::VisualControl)
      .op("DashControl", &M::DashControl);
}

// ---------------------------------------------------------------- lifecycle

void Zuro_FreeMovement::start() {
  rb_ = getComponent<engine::RigidBody>();
  // Without a body only the velocity is skipped; the model still turns and the camera is still
  // placed.
  if (!rb_)
    error("needs a RigidBody on the same object: the character will not move");
  // The offset is measured once, in world axes, so the camera does not swing round when the
  // character turns.
  if (FollowedCamera) startCamPos_ = FollowedCamera->transform().position() - transform().position();
  Enable = EnableOnStart;
  if (!Enable) VisualControl(false);
}

void Zuro_FreeMovement::update() {
  if (!Enable) return;
  engine::RigidBody* body = rb_.get();
  // Forced every frame tick, so that an idle body gathers no falling speed between ticks.
  if (body) body->setVelocity(Vector3::zero());
  // A running dash shuts out this branch even while the stick is held, so walking resumes by
  // itself once IsDashing drops.
  if (EnableMove && IsMoving && !IsDashing) {
    if (body) body->setVelocity(inPlane(direction_) * Speed);
    if (EnableRotation && RotateModel) {
      // The yaw comes from the 2D direction in both planes of movement.
      const Quaternion facing = Quaternion::euler(0, engine::Mathf::angleDegrees(direction_.x, direction_.y), 0);
      engine::Transform& model = RotateModel->transform();
      // The factor is a share of the turn still left, so the turn slows as it nears the end: 15 at
      // a 0.02 s tick covers 0.3 of it. The cap stops a long tick, such as 0.1 s giving 1.5, from
      // asking for more than the whole turn.
      model.setRotation(
          Quaternion::slerp(model.rotation(), facing, std::min(RotationSpeed * engine::Time::deltaTime(), 1.0f)));
    }
  } else if (EnableDash && IsDashing) {
    // The length of the stored direction scales DashSpeed, as nothing normalizes it here.
    if (body) body->setVelocity(inPlane(swipeTarget_) * DashSpeed);
  }
  if (FollowedCamera) FollowedCamera->transform().setPosition(transform().position() + startCamPos_);
}

// ---------------------------------------------------------------- handlers

void Zuro_FreeMovement::EnableState(bool enable) {
  Enable = enable;
  // IsMoving and the direction are kept, so a walk still held continues when the component is
  // enabled again.
  if (!enable) VisualControl(false);
}

void Zuro_FreeMovement::OnInputDetected() {
  IsMoving = true;
  // Without a model the old direction stays, which after a release is zero, so the character
  // stands until a direction arrives.
  if (RotateModel) direction_ = modelFacing();
  VisualControl(true);
}

void Zuro_FreeMovement::OnExceedMinRange(Vector2 direction) {
  IsMoving = true;
  direction_ = FixDirectionOnCameraAngle ? turnedByCamera(direction) : direction;
  VisualControl(true);
}

void Zuro_FreeMovement::OnInputUpdated(Vector2 direction) {
  // A zero update keeps the last direction; only the release clears it.
  if (direction.sqrMagnitude() == 0) return;
  direction_ = FixDirectionOnCameraAngle ? turnedByCamera(direction) : direction;
}

void Zuro_FreeMovement::OnRawValueUpdated(Vector2 direction) {
  if (direction.sqrMagnitude() == 0) return;
  direction_ = FixDirectionOnCameraAngle ? turnedByCamera(direction) * direction.magnitude() : direction;
}

void Zuro_FreeMovement::OnSwipeDetected(Vector2 direction) {
  if (direction.sqrMagnitude() < kNoDirectionSquared) {
    // A tap that never moved: the dash goes the way the last one went.
    // The component's own text, unprefixed on purpose.
    engine::Log::warning("There is no input direction for swip = vector2.zero");
  } else {
    if (FixDirectionOnCameraAngle) direction = turnedByCamera(direction);
    // lookAt takes a point, hence the added position. The model snaps round at once, unlike the
    // gradual turn of a walk.
    if (RotateModel) RotateModel->transform().lookAt(transform().position() + inPlane(direction));
    swipeTarget_ = direction;
  }
  startRoutine(DashControl());
}

void Zuro_FreeMovement::OnAutoSwipeDetected() {
  if (RotateModel)
    swipeTarget_ = modelFacing();
  else
    // The component's own text, unprefixed on purpose.
    engine::Log::warning("There is no RotateModel for auto direction swip");
  startRoutine(DashControl());
}

void Zuro_FreeMovement::OnInputReleased(bool /*exceeded*/) {
  IsMoving = false;
  // DashControl reads this zero as "no walk to resume". A dash under way is not cut short.
  direction_ = Vector2::zero();
  VisualControl(false);
}

void Zuro_FreeMovement::VisualControl(bool isMoving) {
  // The animation switch withholds only the animator; sound and dust are still passed on.
  showMoving(isMoving, EnableAnimationControl ? AnimationControl.get() : nullptr, OnMove_Bool, MoveStepSoundEffect.get(),
             MoveDustFX.get());
}

engine::Routine Zuro_FreeMovement::DashControl() {
  VisualControl(false);
  IsDashing = true;
  if (EnableAnimationControl && AnimationControl) AnimationControl->setBool(OnSwipe_Bool, true);
  // With 0.9 s, a second dash begun 0.5 s into the first loses its state after 0.4 s.
  co_await engine::waitSeconds(DashDuration);
  // An earlier dash still running ends this one's state when its own time is up.
  IsDashing = false;
  if (EnableAnimationControl && AnimationControl) AnimationControl->setBool(OnSwipe_Bool, false);
  // The direction is tested after the wait, so input released during the dash brings no walk
  // visuals back.
  if (direction_.sqrMagnitude() > 0) VisualControl(true);
}

// ---------------------------------------------------------------- directions

Vector2 Zuro_FreeMovement::turnedByCamera(Vector2 direction) const {
  const engine::SceneObject* heading = headingObject(FollowedCamera);
  return heading ? turnedByHeading(direction, heading->transform().eulerAngles().y) : direction;
}

Vector3 Zuro_FreeMovement::inPlane(Vector2 direction) const {
  // For example, (0.6, 0.8) becomes (0.6, 0, 0.8) on the ground and (0.6, 0.8, 0) in the vertical
  // plane.
  return MoveAxis == TargetAxis::X_And_Y ? Vector3(direction.x, direction.y, 0) : Vector3(direction.x, 0, direction.y);
}

Vector2 Zuro_FreeMovement::modelFacing() const {
  // RotateModel must be set; both callers check it first. Dropping the height shortens the result
  // for a tilted model: pitched by 60 degrees it has length 0.5.
  const Vector3 forward = RotateModel->transform().forward();
  return {forward.x, forward.z};
}

}  // namespace Velk::ZURO_KIT
