/*
 * Runs the controller's frame tick, its enable and cool-down switches and the tinting of its
 * picture, and registers its settings and operations with the engine. start() records the authored
 * colours and position, which later serve as fallbacks. On each enabled tick update() lets the key
 * and touch detectors change the private reading (direction, magnitude, held flag) and then copies
 * it to the public fields. Every change of look goes through show(), and the picture is moved
 * through SetJoystickUI().
 */
#include "kit/control/Zuro_Controller.h"

#include <exception>

#include "engine/anim/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/ui/Image.h"

// The labels of these enums stand in the order of the enumerators in the header, so a new
// enumerator needs its label at the same place.
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Controller::JoyStickType, "Static", "Dynamic", "Button", "MouseButton")
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Controller::RePositionType, "ReturnToIdlePostion", "StayWhereRelease")
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Controller::ControlArea, "FullScreen", "RightHalfOfScreen", "LeftHalfOfScreen",
          "OnMaxRange", "ImageRender_CustomShape")
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Controller::ReturnAxis, "FreeDirection", "Snap_8_Direction", "Snap_4_Direction")
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Controller::InputControl, "ControlledByButtons", "ControlledByScreenTouch",
          "ControlledByBoth")

namespace Velk::ZURO_KIT {

using engine::Vector2;
using engine::Vector3;

namespace {

// The component's own text, logged unprefixed on purpose.
constexpr const char* kConstraintImageError =
    "JoystickConsitrains attached image must be read/write image, go to image settings / advanced / enablel "
    "read/write\n Error: JoyStick consitrans setter disabled";

// Hit tests on the constraint image pass only where its alpha is at least this.
constexpr float kConstraintAlphaThreshold = 0.1f;

// Must keep the order of DisplayState, because DisplayJoyStick casts the index: "Touch" sits at 2,
// the value of DisplayState::Touch.
constexpr const char* kDisplayStateNames[] = {"Disable", "BufferCoolDown", "Touch", "Button", "Idle"};

}  // namespace

ZURO_DEFINE_COMPONENT(Zuro_Controller)

void Zuro_Controller::describe(engine::TypeBuilder<Zuro_Controller>& t) {
  using C = Zuro_Controller;
  // It reads the input: its events reach the movements that listen to it in the same frame tick.
  t.executionOrder(-100);
  // header() and readOnly() apply to the field named just before them, so "Main Enable" heads
  // EnableOnStart.
  t.field("EnableOnStart", &C::EnableOnStart)
      .header("Main Enable")
      .field("EnableTouch", &C::EnableTouch)
      .header("Sub Enables")
      .field("EnableButtons", &C::EnableButtons)
      .field("EnableSwipe", &C::EnableSwipe)
      .field("Type", &C::Type)
      .header("Controller Settings")
      .field("OnReleasePositon", &C::OnReleasePositon)
      .field("Controls", &C::Controls)
      .field("CustomButtonKey", &C::CustomButtonKey)
      .field("AreaOfControl", &C::AreaOfControl)
      .field("DirectionSnap", &C::DirectionSnap)
      .field("ViberateOnExceedMinRange", &C::ViberateOnExceedMinRange)
      .field("ViberateOnReturnMinRange", &C::ViberateOnReturnMinRange)
      .field("KnobMinActiveRange", &C::KnobMinActiveRange)
      .header("Touch Scale")
      .field("KnobMaxRange", &C::KnobMaxRange)
      .field("SwipeSinstivity", &C::SwipeSinstivity)
      .field("SwipeDisableDelta", &C::SwipeDisableDelta)
      .field("BufferTime", &C::BufferTime)
      .header("Buffer Control")
      .field("CoolDownAnimation", &C::CoolDownAnimation)
      .field("Knob", &C::Knob)
      .header("UI Sprites")
      .field("Background", &C::Background)
      .field("ActivationArea", &C::ActivationArea)
      .field("JoystickConsitrains", &C::JoystickConstraint)  // the authored spelling stays in scene files
      .field("OnTouchColor", &C::OnTouchColor)
      .header("UI Sprite Control")
      .field("ApplyTouchColorOnKnob", &C::ApplyTouchColorOnKnob)
      .field("ApplyTouchColorOnBackground", &C::ApplyTouchColorOnBackground)
      .field("OnButtonInputColor", &C::OnButtonInputColor)
      .field("ApplyButtonColorOnKnob", &C::ApplyButtonColorOnKnob)
      .field("ApplyButtonColorOnBackground", &C::ApplyButtonColorOnBackground)
      .field("OnIdleColor", &C::OnIdleColor)
      .field("ApplyIdleColorOnKnob", &C::ApplyIdleColorOnKnob)
      .field("ApplyIdleColorOnBackground", &C::ApplyIdleColorOnBackground)
      .field("OnCoolDownColor", &C::OnCoolDownColor)
      .field("ApplyCoolDownColorOnKnob", &C::ApplyCoolDownColorOnKnob)
      .field("ApplyCoolDownColorOnBackground", &C::ApplyCoolDownColorOnBackground)
      .field("OnDisableColor", &C::OnDisableColor)
      .field("ApplyDisableColorOnKnob", &C::ApplyDisableColorOnKnob)
      .field("ApplyDisableColorOnBackground", &C::ApplyDisableColorOnBackground)
      .field("IsTouched", &C::IsTouched)
      .header("Read Only Output Data")
      .readOnly()
      .field("ExceedMinRange", &C::ExceedMinRange)
      .readOnly()
      .field("RawValue", &C::RawValue)
      .readOnly()
      .field("Direction", &C::Direction)
      .readOnly()
      .field("Magnitude", &C::Magnitude)
      .readOnly()
      .field("OverridedByList", &C::OverridedByList)
      .header("Stacked Controller Area Override")
      .field("OnInputDetected", &C::OnInputDetected)
      .header("Events")
      .field("OnExceedMinRange", &C::OnExceedMinRange)
      .field("OnReturnMinRange", &C::OnReturnMinRange)
      .field("OnRawValueChange", &C::OnRawValueChange)
      .field("OnDirectionChange", &C::OnDirectionChange)
      .field("OnSwipeDetected", &C::OnSwipeDetected)
      .field("OnSoftRelease", &C::OnSoftRelease)
      .field("OnRelease", &C::OnRelease)
      .op("EnableState", &C::EnableState)
      .op("DisableForATime", &C::DisableForATime)
      .op("ResetInTime", &C::ResetInTime)
      .op("SwipeDurationSet", &C::SwipeDurationSet)
      .op("SetJoystickUI", &C::SetJoystickUI)
      .op("DisplayJoyStick", &C::DisplayJoyStick);
}

// ---------------------------------------------------------------- lifecycle

void Zuro_Controller::start() {
  // The colours must be saved before EnableState below, since show() falls back to them whenever a
  // state applies no colour of its own.
  if (Background) startBackgroundColor_ = Background->color;
  if (Knob) startKnobColor_ = Knob->color;
  if (JoystickConstraint) {
    // Hit tests against the constraint then pass on its visible pixels only.
    bool thresholdSet = false;
    // A missing Image and a setter that throws end in the same logged error, and start() carries
    // on either way.
    if (engine::Image* image = JoystickConstraint->getComponent<engine::Image>()) {
      try {
        image->setAlphaHitTestMinimumThreshold(kConstraintAlphaThreshold);
        thresholdSet = true;
      } catch (const std::exception&) {
        // Reported below in the words content authors know.
      }
    }
    if (!thresholdSet) engine::Log::error(kConstraintImageError);
  }
  // Taken before EnableState, whose disabling branch may rest the picture here. It is also the
  // base centre of a Static joystick and of key input.
  startPosition_ = transform().position();
  EnableState(EnableOnStart);
}

void Zuro_Controller::update() {
  // A disabled controller leaves before the copies at the end, so the published fields keep their
  // last values.
  if (!Enable) return;
  const bool joystick = Type == JoyStickType::Static || Type == JoyStickType::Dynamic;
  const bool buttonShape = Type == JoyStickType::Button || Type == JoyStickType::MouseButton;
  const bool touchAdmitted =
      Controls == InputControl::ControlledByScreenTouch || Controls == InputControl::ControlledByBoth;
  // Keys wait while a touch holds the stick, because ButtonInputDetector overwrites the direction
  // on every call. Button shapes are left out: TouchButtonDetector reads their CustomButtonKey
  // itself, and so only when touch is admitted.
  if (joystick && admitsKeys() && !isTouched_ && EnableButtons) ButtonInputDetector();
  if (touchAdmitted && EnableTouch) {
    if (buttonShape)
      TouchButtonDetector();
    else
      TouchInputDetector();
  }
  // Until this copy is made, touchBegan still sees the previous tick's IsTouched, which it tests
  // instead of isTouched_.
  IsTouched = isTouched_;
  Direction = Vector2(horizontal_, vertical_);
  RawValue = GetRawValue();
  // This flips exactly at the dead zone, unlike the range events with their hysteresis. With
  // KnobMinActiveRange 20, a knob coming back to 18 pixels reads false here, while
  // OnReturnMinRange waits until the finger is below 16.
  ExceedMinRange = magnitude_ > 0;
  Magnitude = magnitude_;
}

// ---------------------------------------------------------------- operations

void Zuro_Controller::EnableState(bool enable) {
  Enable = enable;
  if (enable) {
    show(DisplayState::Idle);
  } else {
    show(DisplayState::Disable);
    // Both images get the same point, which centres the knob on its background. Direction,
    // magnitude and the held flag are not reset.
    const Vector3 rest = restPoint();
    SetJoystickUI(rest, rest);
  }
}

// Inside the dead zone the magnitude is negative, so the result points against the direction: with
// a dead zone of 20, a range of 120 and the knob 10 pixels to the right, the magnitude is -0.1 and
// the result (-0.1, 0).
Vector2 Zuro_Controller::GetRawValue() const { return Vector2(horizontal_, vertical_) * magnitude_; }

Vector2 Zuro_Controller::GetAxis() const { return Vector2(horizontal_, vertical_); }

float Zuro_Controller::GetJoyMagnitude() const { return magnitude_; }

// Written by touchEnded when it detects a swipe and not cleared on release, so it can be read
// after the event.
Vector2 Zuro_Controller::GetSwipeDirection() const { return lastSwipeDirection_; }

void Zuro_Controller::DisableForATime(float time) {
  // If BufferTime is 0 or less as well, ResetInTime returns at once and the controller stays as it
  // was.
  if (time <= 0) time = BufferTime;
  startRoutine(ResetInTime(time));
}

engine::Routine Zuro_Controller::ResetInTime(float time) {
  // Leaving before Enable is touched also keeps 1 / time below from dividing by zero.
  if (time <= 0) co_return;
  Enable = false;
  show(DisplayState::BufferCoolDown);
  // The speed suits a clip one second long: a time of 4 gives 0.25, which spreads that second over
  // four. Without an animation the cool-down still runs.
  if (engine::Animation* animation = CoolDownAnimation.get()) {
    // The clip is stretched over the cool-down.
    if (engine::AnimationState* state = animation->state(animation->clip)) state->setSpeed(1 / time);
    animation->play();
  }
  // During the wait update() stops at its Enable check, so neither detector runs.
  co_await engine::waitSeconds(time);
  Enable = true;
  show(DisplayState::Idle);
}

// isSwiped_ means that the swipe window is open, not that a swipe happened. touchBegan starts this
// routine and touchEnded reads the flag: with SwipeDisableDelta 0.3 and SwipeSinstivity 5, a
// finger lifted after 0.2 seconds and 60 pixels counts as a swipe, but after 0.4 seconds it does
// not.
engine::Routine Zuro_Controller::SwipeDurationSet() {
  isSwiped_ = true;
  co_await engine::waitSeconds(SwipeDisableDelta);
  isSwiped_ = false;
}

void Zuro_Controller::SetJoystickUI(Vector3 startPos, Vector3 endPos) {
  if (Background) Background->transform().setPosition(startPos);
  if (Knob) Knob->transform().setPosition(endPos);
}

void Zuro_Controller::DisplayJoyStick(const std::string& state) {
  // The match is exact and case-sensitive; an unknown name leaves the picture unchanged.
  for (std::size_t i = 0; i < std::size(kDisplayStateNames); ++i)
    if (state == kDisplayStateNames[i]) return show(static_cast<DisplayState>(i));
}

// ---------------------------------------------------------------- picture

void Zuro_Controller::show(DisplayState state) {
  struct Look {
    engine::Color color;
    bool onKnob;
    bool onBackground;
  };
  Look look{};
  // Each DisplayState has its case here, so a new state needs one too, or it would show the empty
  // look.
  switch (state) {
    case DisplayState::Disable: look = {OnDisableColor, ApplyDisableColorOnKnob, ApplyDisableColorOnBackground}; break;
    case DisplayState::BufferCoolDown:
      look = {OnCoolDownColor, ApplyCoolDownColorOnKnob, ApplyCoolDownColorOnBackground};
      break;
    case DisplayState::Touch: look = {OnTouchColor, ApplyTouchColorOnKnob, ApplyTouchColorOnBackground}; break;
    case DisplayState::Button: look = {OnButtonInputColor, ApplyButtonColorOnKnob, ApplyButtonColorOnBackground}; break;
    case DisplayState::Idle: look = {OnIdleColor, ApplyIdleColorOnKnob, ApplyIdleColorOnBackground}; break;
  }
  // An image whose flag is off returns to its starting colour instead of keeping the previous
  // state's tint, so a knob coloured by Touch is restored by an Idle that does not apply to knobs.
  if (Knob) Knob->color = look.onKnob ? look.color : startKnobColor_;
  if (Background) Background->color = look.onBackground ? look.color : startBackgroundColor_;
}

bool Zuro_Controller::admitsKeys() const {
  return Controls == InputControl::ControlledByButtons || Controls == InputControl::ControlledByBoth;
}

Vector3 Zuro_Controller::restPoint() const {
  // baseCentre_ is the centre of the base, not the point where the finger lifted. For a Dynamic
  // joystick touchEnded also stores this result as the new startPosition_.
  return OnReleasePositon == RePositionType::StayWhereRelease ? Vector3(baseCentre_, 0) : startPosition_;
}

Vector2 Zuro_Controller::clampToRange(Vector2 point, Vector2 centre) const {
  const Vector2 offset = point - centre;
  // A point within the range or on its edge is returned untouched. Beyond it only the distance
  // shrinks: centre (100, 100), range 50 and point (180, 160) give an offset of length 100,
  // direction (0.8, 0.6) and the result (140, 130).
  if (offset.magnitude() <= KnobMaxRange) return point;
  return centre + offset.normalized() * KnobMaxRange;
}

}  // namespace Velk::ZURO_KIT
