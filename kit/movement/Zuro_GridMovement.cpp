#include "kit/movement/Zuro_GridMovement.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/describe/Describe.h"
#include "engine/reflect/Value.h"
#include "engine/render/ParticleEffect.h"
#include "kit/movement/CameraHeading.h"
#include "kit/movement/MovementVisuals.h"

ZURO_ENUM(::Velk::ZURO_KIT::Zuro_GridMovement::TargetAxis, "X_And_Z", "X_And_Y")

namespace Velk::ZURO_KIT {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Vectors closer than this (squared) count as equal.
constexpr float kSameSquared = 1e-10f;

bool differs(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() >= kSameSquared; }

// The yaw of a 2D direction about world up; a zero direction faces +z.
Quaternion facingOf(Vector2 direction) {
  return Quaternion::euler(0, engine::Mathf::angleDegrees(direction.x, direction.y), 0);
}

// The cell coordinate one input component further along an axis: a component above
// one half moves a whole cell, and an exact half goes to the even cell.
float nextCell(float target, float component, float gridSize) {
  return gridSize * engine::Mathf::round((target + component * gridSize) / gridSize);
}

}  // namespace

ZURO_DEFINE_COMPONENT(Zuro_GridMovement)

void Zuro_GridMovement::describe(engine::TypeBuilder<Zuro_GridMovement>& t) {
  using M = Zuro_GridMovement;
  t.field("EnableOnStart", &M::EnableOnStart)
      .field("EnableMove", &M::EnableMove)
      .field("EnableRotation", &M::EnableRotation)
      .field("RotateModel", &M::RotateModel)
      .field("MoveAxis", &M::MoveAxis)
      .field("FollowedCamera", &M::FollowedCamera)
      .field("FixDirectionOnCameraAngle", &M::FixDirectionOnCameraAngle)
      .field("GridSize", &M::GridSize)
      .atLeast(0.1f)
      .field("Speed", &M::Speed)
      .atLeast(0)
      .field("RotationSpeed", &M::RotationSpeed)
      .atLeast(0)
      .field("ObstacleLayers", &M::ObstacleLayers)
      .field("DirectionCorrector", &M::DirectionCorrector)
      .field("MoveDustFX", &M::MoveDustFX)
      .field("MoveStepSoundEffect", &M::MoveStepSoundEffect)
      .field("EnableAnimationControl", &M::EnableAnimationControl)
      .field("AnimationControl", &M::AnimationControl)
      .field("OnMove_Bool", &M::OnMove_Bool)
      .op("EnableState", &M::EnableState)
      .op("OnInputDetected", &M::OnInputDetected)
      .op("OnInputUpdated", &M::OnInputUpdated)
      .op("OnInputReleased", &M::OnInputReleased)
      .op("TryMove", &M::TryMove)
      .op("VisualControl", &M::VisualControl);
}

// ---------------------------------------------------------------- lifecycle

void Zuro_GridMovement::start() {
  // The object need not start on the grid: the first step snaps it.
  targetPosition_ = transform().position();
  if (RotateModel)
    targetRotation_ = RotateModel->transform().rotation();
  else
    error("no RotateModel: a press gives no first step and nothing turns");
  if (FollowedCamera) startCamPos_ = FollowedCamera->transform().position() - transform().position();
  Enable = EnableOnStart;
  if (!Enable) VisualControl(false);
}

void Zuro_GridMovement::update() {
  if (!Enable) return;
  const float dt = engine::Time::deltaTime();
  // Any change of direction waits for the step to end, but a reversal turns back at once.
  const bool reversal = (direction_ + prevdirec_).sqrMagnitude() < kSameSquared;
  if (EnableMove && differs(direction_, Vector2::zero()) && (!IsMoving || reversal)) TryMove(direction_);

  // Arrival is noticed one frame tick after landing, so a held direction rests a tick on each cell.
  const Vector3 position = transform().position();
  if ((position - targetPosition_).sqrMagnitude() < kSameSquared)
    IsMoving = false;
  else
    transform().setPosition(Vector3::moveTowards(position, targetPosition_, Speed * dt));

  if (EnableRotation && RotateModel) {
    engine::Transform& model = RotateModel->transform();
    model.setRotation(Quaternion::rotateTowards(model.rotation(), targetRotation_, RotationSpeed * 60 * dt));
  }
  if (FollowedCamera) FollowedCamera->transform().setPosition(transform().position() + startCamPos_);
}

// ---------------------------------------------------------------- handlers

void Zuro_GridMovement::EnableState(bool enable) {
  Enable = enable;
  if (!enable) VisualControl(false);
}

void Zuro_GridMovement::OnInputDetected() {
  if (!RotateModel) return;
  const Vector3 forward = RotateModel->transform().forward();
  direction_ = Vector2(forward.x, forward.z);
}

void Zuro_GridMovement::OnInputUpdated(Vector2 direction) {
  if (FixDirectionOnCameraAngle) {
    if (const engine::SceneObject* heading = headingObject(FollowedCamera))
      direction = turnedByHeading(direction, heading->transform().eulerAngles().y).normalized();
  }
  direction_ = direction;
}

void Zuro_GridMovement::OnInputReleased(bool /*exceeded*/) {
  direction_ = Vector2::zero();
  VisualControl(false);
}

void Zuro_GridMovement::TryMove(Vector2 direction) {
  const Vector3 step = inPlane(direction);
  engine::RaycastHit hit;
  if (engine::Physics::raycast(transform().position(), step.normalized(), hit, GridSize, ObstacleLayers)) {
    // The retry cannot recurse again: there the two directions are equal.
    if (DirectionCorrector && differs(prevdirec_, direction)) return TryMove(prevdirec_);
    VisualControl(false);
    return;
  }
  if (differs(direction, prevdirec_)) prevdirec_ = direction;
  // From the previous target, not the current position.
  targetPosition_.x = nextCell(targetPosition_.x, direction.x, GridSize);
  if (MoveAxis == TargetAxis::X_And_Y)
    targetPosition_.y = nextCell(targetPosition_.y, direction.y, GridSize);
  else
    targetPosition_.z = nextCell(targetPosition_.z, direction.y, GridSize);
  targetRotation_ = facingOf(direction);
  VisualControl(true);
  IsMoving = true;
}

void Zuro_GridMovement::VisualControl(bool isMoving) {
  showMoving(isMoving, EnableAnimationControl ? AnimationControl.get() : nullptr, OnMove_Bool, MoveStepSoundEffect.get(),
             MoveDustFX.get());
}

Vector3 Zuro_GridMovement::inPlane(Vector2 direction) const {
  return MoveAxis == TargetAxis::X_And_Y ? Vector3(direction.x, direction.y, 0) : Vector3(direction.x, 0, direction.y);
}

}  // namespace Velk::ZURO_KIT
