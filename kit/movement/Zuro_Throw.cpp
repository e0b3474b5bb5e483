/*
 * The input handlers only store an aim and switch the line renderer on or off; lateUpdate() turns
 * the stored aim into target, arc height and curve while the renderer is on. A release hides the
 * preview and starts a routine that waits and then reports the values the last preview left
 * behind. For that reason ending an aim clears the marker but keeps direction, target and height.
 */
#include "kit/movement/Zuro_Throw.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/describe/Describe.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "kit/movement/CameraHeading.h"

ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Throw::RotationSettings, "NoRotation", "ApplyOnDirectionUpdate", "ApplyOnRelease")

namespace Velk::ZURO_KIT {

using engine::Vector2;
using engine::Vector3;

namespace {

// The unit direction of `d` turned by the main camera's heading; without a main camera
// the heading is 0.
Vector2 turnByCameraHeading(Vector2 d) {
  const engine::Camera* camera = engine::Camera::main();
  return turnedByHeading(d, camera ? camera->transform().eulerAngles().y : 0.0f);
}

}  // namespace

ZURO_DEFINE_COMPONENT(Zuro_Throw)

void Zuro_Throw::describe(engine::TypeBuilder<Zuro_Throw>& t) {
  using C = Zuro_Throw;
  t.field("EnableOnStart", &C::EnableOnStart)
      .field("RotateModel", &C::RotateModel)
      .field("RotationState", &C::RotationState)
      .field("FixDirectionOnCameraAngle", &C::FixDirectionOnCameraAngle)
      .field("StartTransform", &C::StartTransform)
      .field("Drawer", &C::Drawer)
      .field("DrawSegments", &C::DrawSegments)
      .field("HitPointSpot", &C::HitPointSpot)
      .field("MaxDistance", &C::MaxDistance)
      .field("TargetInYAxis", &C::TargetInYAxis)
      .field("MaxHight", &C::MaxHight)
      .field("DynamicHight", &C::DynamicHight)
      .field("OnReleaseData", &C::OnReleaseData)
      .field("DelayBeforeCall", &C::DelayBeforeCall)
      .field("EnableAnimationControl", &C::EnableAnimationControl)
      .field("AnimationControl", &C::AnimationControl)
      .field("Throw_Bool", &C::Throw_Bool)
      .op("EnableState", &C::EnableState)
      .op("OnExceedMinRange", &C::OnExceedMinRange)
      .op("OnRawValueUpdated", &C::OnRawValueUpdated)
      .op("OnInputReleased", &C::OnInputReleased)
      .op("OnRelease", &C::OnRelease);
}

void Zuro_Throw::start() {
  if (!Drawer) warn("no Drawer, so no throw can be aimed");
  if (!StartTransform) warn("no StartTransform, so no preview is drawn");
  // Set directly rather than through EnableState(), as no aim can need ending here.
  Enable = EnableOnStart;
}

void Zuro_Throw::EnableState(bool enable) {
  Enable = enable;
  if (!enable) endAim();
}

void Zuro_Throw::OnExceedMinRange(Vector2 direction) {
  // Drawer is required because its enabled flag is the only record that an aim is in progress.
  if (!Enable || !Drawer) return;
  direction_ = FixDirectionOnCameraAngle ? turnByCameraHeading(direction) : direction;
  Drawer->setEnabled(true);
  // Hidden until the first preview places it. A marker of an earlier exceed of the
  // same drag stays behind, hidden: only the latest is destroyed at the release.
  if (HitPointSpot) {
    if (hitSpot_) hitSpot_->setActive(false);
    engine::SceneObject* marker = engine::Engine::current().instantiate(
        *HitPointSpot, transform().position(), HitPointSpot->transform().rotation());
    // The engine may return no clone; the aim then goes on without a marker.
    if (marker) marker->setActive(false);
    hitSpot_ = marker;
  }
}

void Zuro_Throw::OnRawValueUpdated(Vector2 direction) {
  const float length = direction.magnitude();
  // Keeps the last real aim when the knob reports its centre, so a throw still has a direction and
  // strength.
  if (length == 0) return;
  // Turning yields a unit vector, so the length is multiplied back in: (0.3, 0.4) keeps its
  // strength of 0.5 at any heading.
  direction_ = FixDirectionOnCameraAngle ? turnByCameraHeading(direction) * length : direction;
}

void Zuro_Throw::OnInputReleased(bool exceeded) {
  // Comes before the test so that a short or disabled release also removes the preview.
  endAim();
  if (!exceeded || !Enable) return;
  if (RotationState == RotationSettings::ApplyOnRelease) turnModelToTarget();
  startRoutine(OnRelease());
}

engine::Routine Zuro_Throw::OnRelease() {
  // Decided once before the wait, so clearing EnableAnimationControl during the delay cannot leave
  // the animator bool set.
  const bool animate = EnableAnimationControl && AnimationControl;
  if (animate) AnimationControl->setBool(Throw_Bool, true);
  co_await engine::waitSeconds(DelayBeforeCall);
  // The animator is tested again because it may have been destroyed during the wait.
  if (animate && AnimationControl) AnimationControl->setBool(Throw_Bool, false);
  // The values of the latest preview, whichever aim drew it.
  OnReleaseData.invoke(hitPoint_, direction_.magnitude(), hight_);
}

void Zuro_Throw::lateUpdate() {
  if (Enable && aiming()) drawPreview();
}

bool Zuro_Throw::aiming() const { return Drawer && Drawer->enabled(); }

void Zuro_Throw::endAim() {
  // Makes a second call harmless, for instance a release after EnableState(false) has already
  // ended the aim.
  if (!aiming()) return;
  Drawer->setEnabled(false);
  if (hitSpot_) engine::Engine::current().destroy(*hitSpot_);
  hitSpot_ = nullptr;
}

void Zuro_Throw::drawPreview() {
  // Without a direction or a start point the earlier target and height stay as they are.
  if (direction_.magnitude() == 0 || !StartTransform) return;
  const Vector2 d = direction_;
  const Vector3 start = StartTransform->position();
  // Input y maps to world z. From a start at x 1, z 2 with MaxDistance 10, the input (0.6, 0) puts
  // the target at x 7, z 2.
  hitPoint_ = Vector3(start.x + MaxDistance * d.x, TargetInYAxis, start.z + MaxDistance * d.y);
  hight_ = DynamicHight ? MaxHight * d.magnitude() : MaxHight;
  // The curve is only pulled towards this point, halfway along and hight_ above the straight line.
  // At t = 0.5 it lies half of hight_ above that line: 2 units for a height of 4.
  controlPoint_ = (start + hitPoint_) / 2 + Vector3(0, hight_, 0);

  // A quadratic Bezier curve from the start over the control point to the target.
  engine::LineRenderer& line = *Drawer;
  // Starting again from one point lets a changed DrawSegments take effect at the next preview; a
  // value of 0 or less leaves just the start point.
  line.setPositionCount(1);
  line.setPosition(0, start);
  // The end is included so that t reaches 1 and the curve meets the target: 4 segments give t =
  // 0.25, 0.5, 0.75 and 1.
  for (int i = 1; i <= DrawSegments; ++i) {
    const float t = engine::Mathf::clamp01(static_cast<float>(i) / static_cast<float>(DrawSegments));
    // The line has to grow first, so that index i exists when it is set.
    line.setPositionCount(line.positionCount() + 1);
    line.setPosition(i, Vector3::lerp(Vector3::lerp(start, controlPoint_, t), Vector3::lerp(controlPoint_, hitPoint_, t), t));
  }

  if (hitSpot_) {
    hitSpot_->setActive(true);
    hitSpot_->transform().setPosition(hitPoint_);
  }
  // Must follow the new hitPoint_, or the model would lag one preview behind.
  if (RotationState == RotationSettings::ApplyOnDirectionUpdate) turnModelToTarget();
}

// Looks at the target mirrored below the ground by the model's own height: level
// for a model standing at height 0.
void Zuro_Throw::turnModelToTarget() {
  if (!RotateModel) return;
  engine::Transform& model = RotateModel->transform();
  // Only x and z come from the target; TargetInYAxis has no effect on the turn.
  model.lookAt(Vector3(hitPoint_.x, -model.position().y, hitPoint_.z));
}

}  // namespace Velk::ZURO_KIT
