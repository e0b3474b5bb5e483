#pragma once
// Turns a joystick drag into an aimed throw. While the knob is beyond the dead
// zone it previews the throw as a curve from a start point to a target on the
// ground, with a marker at the target; the harder the push, the farther the
// target (and, with DynamicHight, the higher the arc). A release beyond the dead
// zone plays the throw animation and, DelayBeforeCall seconds later, raises
// OnReleaseData with the target, the push strength and the arc height for
// whatever actually throws.
//
// Its handlers are bound to the controller's OnExceedMinRange, OnRawValueChange
// and OnRelease. Enable gates the aim and the throw: while it is false the
// preview is not drawn, an exceed starts no aim and a release throws nothing
// (it still ends an aim begun before); switching it off ends an aim in progress.
// A throw already released still completes.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "engine/event/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class LineRenderer;
}  // namespace engine

namespace Velk::ZURO_KIT {

class Zuro_Throw : public engine::Component {
  ZURO_COMPONENT(Zuro_Throw)

 public:
  enum class RotationSettings : std::int32_t { NoRotation, ApplyOnDirectionUpdate, ApplyOnRelease };

  // ---- authored values ----
  bool EnableOnStart = false;
  engine::Ref<engine::SceneObject> RotateModel;  // turned towards the target
  RotationSettings RotationState = RotationSettings::NoRotation;
  bool FixDirectionOnCameraAngle = false;  // turn input directions by the main camera's heading
  engine::Ref<engine::Transform> StartTransform;  // where the curve starts
  // Draws the preview; its enabled flag is the aiming state.
  engine::Ref<engine::LineRenderer> Drawer;
  std::int32_t DrawSegments = 18;  // the curve has DrawSegments + 1 points
  engine::Ref<engine::SceneObject> HitPointSpot;  // template of the marker at the target
  float MaxDistance = 0;     // target distance at full push, world units
  float TargetInYAxis = 0;   // world y of the target
  float MaxHight = 0;        // arc height
  bool DynamicHight = false;  // scale the height by the push strength
  // Target point, push strength, arc height; raised DelayBeforeCall seconds after a release.
  engine::Event<engine::Vector3, float, float> OnReleaseData;
  float DelayBeforeCall = 0;
  bool EnableAnimationControl = false;
  engine::Ref<engine::Animator> AnimationControl;
  std::string Throw_Bool;  // animator bool, true from the release until OnReleaseData

  // Set from EnableOnStart before the first frame tick. Not authored.
  bool Enable = false;

  // ---- operations ----
  // Sets Enable; switching off ends an aim in progress.
  void EnableState(bool enable);
  // Starts aiming along `direction`.
  void OnExceedMinRange(engine::Vector2 direction);
  // The aim input: direction times push strength; a zero value is ignored.
  void OnRawValueUpdated(engine::Vector2 direction);
  // Ends aiming; when `exceeded`, throws.
  void OnInputReleased(bool exceeded);
  // The throw timing: animation, delay, OnReleaseData.
  engine::Routine OnRelease();

  void start() override;
  // The preview, after the frame tick's input events whatever the order of the components.
  void lateUpdate() override;

 private:
  bool aiming() const;
  void endAim();
  void drawPreview();
  void turnModelToTarget();

  engine::Ref<engine::SceneObject> hitSpot_;  // marker clone of the current aim
  engine::Vector2 direction_;                 // aim input: direction x push strength
  engine::Vector3 controlPoint_;              // middle control point of the curve
  engine::Vector3 hitPoint_;
  float hight_ = 0;
};

}  // namespace Velk::ZURO_KIT
