/*
 * Each enabled frame tick places the camera, turns the touches into a drag target and a drag
 * offset, leans the runner and then moves it. One drag adds to both values, but they part from
 * there: targetPosition_.x is where the runner should go, while touchXOffset_ drives only the lean
 * and fades when the fingers rest. The lean comes before the move because the move may follow the
 * leaned facing. The road limits are applied last, to the resulting position.
 */
#include "kit/movement/Zuro_RoadMovement.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/math/Mathf.h"
#include "engine/describe/Describe.h"

namespace Velk::ZURO_KIT {

using engine::Mathf;
using engine::Vector3;

ZURO_DEFINE_COMPONENT(Zuro_RoadMovement)

void Zuro_RoadMovement::describe(engine::TypeBuilder<Zuro_RoadMovement>& t) {
  using C = Zuro_RoadMovement;
  // It reads the touches: it updates with the other input readers, before everything else.
  t.executionOrder(-100);
  t.field("Enable", &C::Enable)
      .field("FollowedCamera", &C::FollowedCamera)
      .field("FollowOnSideMove", &C::FollowOnSideMove)
      .field("ForwardSpeed", &C::ForwardSpeed)
      .field("MaxSideSpeed", &C::MaxSideSpeed)
      .field("TouchSenstivity", &C::TouchSenstivity)
      .field("SmoothMovement", &C::SmoothMovement)
      .field("EnableRotation", &C::EnableRotation)
      .field("RatateAffectMoveDirection", &C::RatateAffectMoveDirection)
      .field("ToIdleAngleSpeed", &C::ToIdleAngleSpeed)
      .field("ToIdleDelay", &C::ToIdleDelay)
      .field("MaxAngleOffset", &C::MaxAngleOffset)
      .field("RoadConsetrains", &C::RoadConsetrains);
}

void Zuro_RoadMovement::start() {
  if (FollowedCamera) startCamPos_ = FollowedCamera->transform().position() - transform().position();
}

void Zuro_RoadMovement::update() {
  if (!Enable) return;
  const float step = engine::Time::deltaTime();
  followWithCamera();  // before the runner moves in this frame tick
  coolDown_ -= step;
  readTouches();
  if (EnableRotation) lean(step);
  const Vector3 own = transform().position();
  // With y and z equal to the runner's own, the smooth glide spends its whole step sideways. A
  // stale z would take up part of it.
  targetPosition_.y = own.y;
  targetPosition_.z = own.z;
  const Vector3 next = nextPosition(step);
  // Runs after lean(), so this tick's lean still saw the full offset. With MaxSideSpeed 2 and a
  // step of 0.02 the offset shrinks by 2.4.
  if (coolDown_ <= 0) touchXOffset_ = Mathf::moveTowards(touchXOffset_, 0, MaxSideSpeed * step * 60);
  transform().setPosition(Vector3(Mathf::clamp(next.x, RoadConsetrains.x, RoadConsetrains.y), next.y, next.z));
}

void Zuro_RoadMovement::followWithCamera() {
  if (!FollowedCamera) return;
  const Vector3 own = transform().position();
  Vector3 camera = own + startCamPos_;
  if (!FollowOnSideMove) camera.x -= own.x;
  FollowedCamera->transform().setPosition(camera);
}

void Zuro_RoadMovement::readTouches() {
  const engine::InputState& input = engine::Engine::current().input();
  const int width = input.screenWidth();
  for (const engine::Touch& touch : input.touches()) {
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        lastFingerPosition_ = touch.position;
        break;
      case engine::TouchPhase::Moved: {
        coolDown_ = ToIdleDelay;
        // A screen without width measures no drag (rather than an endless one).
        const float drag = width > 0 ? (touch.position.x - lastFingerPosition_.x) / static_cast<float>(width) : 0.0f;
        // On a screen 1000 wide, a drag of 100 with a sensitivity of 5 adds 0.5 units.
        touchXOffset_ += TouchSenstivity * drag;
        targetPosition_.x += TouchSenstivity * drag;
        // Makes the next drag incremental. Otherwise each move would add the whole distance since
        // the touch began again.
        lastFingerPosition_ = touch.position;
        break;
      }
      case engine::TouchPhase::Ended:
        // The lean starts back at once, without waiting for ToIdleDelay; the target x stays.
        touchXOffset_ = 0;
        break;
      case engine::TouchPhase::Stationary:
      case engine::TouchPhase::Canceled:
        break;
    }
  }
}

void Zuro_RoadMovement::lean(float step) {
  // The exact test against 0 works because the decay lands on 0 itself. Only the sign of the
  // offset counts, so a long drag leans no faster than a short one.
  if (touchXOffset_ != 0) {
    const float side = touchXOffset_ > 0 ? 1.0f : -1.0f;
    rotY_ = Mathf::clamp(rotY_ + side * MaxSideSpeed * TouchSenstivity * 60 * step, -MaxAngleOffset, MaxAngleOffset);
  } else {
    rotY_ = Mathf::moveTowards(rotY_, 0, ToIdleAngleSpeed * 60 * step);
  }
  transform().setEulerAngles(Vector3(0, rotY_, 0));
}

Vector3 Zuro_RoadMovement::nextPosition(float step) const {
  const Vector3 own = transform().position();
  // Here the drag target is not used: drags steer only through the lean. A lean of 30 degrees at
  // speed 10 gives 5 units sideways and about 8.7 along z per second.
  if (RatateAffectMoveDirection) return own + transform().forward() * ForwardSpeed * step;
  // The forward step is added outside the glide, so the sideways limit does not slow the run.
  if (SmoothMovement)
    return Vector3::moveTowards(own, targetPosition_, MaxSideSpeed * step) + Vector3(0, 0, ForwardSpeed * step);
  return Vector3(targetPosition_.x, own.y, own.z + ForwardSpeed * step);
}

}  // namespace Velk::ZURO_KIT
