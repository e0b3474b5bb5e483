// The touch joystick of Zuro_Controller and its pointer hit test against one UI element.
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRaycaster.h"
#include "kit/control/Zuro_Controller.h"

namespace Velk::ZURO_KIT {

using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

// The most one-pixel steps the base takes towards the constraint image in one frame tick.
constexpr int kConstraintSteps = 1000;

// Below this squared length a test point counts as not given.
constexpr float kNoPointSquared = 1e-10f;

bool sameTouch(const Touch& a, const Touch& b) {
  return a.fingerId == b.fingerId && a.position == b.position && a.deltaPosition == b.deltaPosition &&
         a.phase == b.phase;
}

Vector2 flat(Vector3 v) { return {v.x, v.y}; }

}  // namespace

void Zuro_Controller::TouchInputDetector() {
  for (const Touch& touch : engine::Engine::current().input().touches()) {
    switch (touch.phase) {
      case TouchPhase::Began:
        if (!touchBegan(touch)) return;
        break;
      case TouchPhase::Moved:
        if (isTouched_ && touch.fingerId == fingerId_) touchMoved(touch);
        break;
      case TouchPhase::Ended:
        if (isTouched_ && touch.fingerId == fingerId_) touchEnded(touch);
        break;
      case TouchPhase::Stationary:
      case TouchPhase::Canceled:
        break;
    }
  }
}

bool Zuro_Controller::touchBegan(const Touch& touch) {
  // The published flag: a touch that began earlier in this frame tick does not block this one.
  if (IsTouched) return true;
  if (inAreaOfControl(touch)) isTouched_ = true;
  if (insideOverridingArea(touch)) isTouched_ = false;
  if (!isTouched_) return false;

  fingerId_ = touch.fingerId;
  OnInputDetected.invoke();
  if (EnableSwipe) startRoutine(SwipeDurationSet());
  baseCentre_ = Type == JoyStickType::Dynamic ? touch.position : flat(startPosition_);
  swipeStart_ = baseCentre_;
  knobPoint_ = touch.position;
  if (Type == JoyStickType::Static) knobPoint_ = clampToRange(knobPoint_, baseCentre_);
  show(DisplayState::Touch);
  SetJoystickUI(Vector3(baseCentre_, 0), Vector3(knobPoint_, 0));
  return true;
}

bool Zuro_Controller::inAreaOfControl(const Touch& touch) {
  const int halfWidth = engine::Engine::current().input().screenWidth() / 2;
  switch (AreaOfControl) {
    case ControlArea::RightHalfOfScreen: return touch.position.x > static_cast<float>(halfWidth);
    case ControlArea::LeftHalfOfScreen: return touch.position.x < static_cast<float>(halfWidth);
    case ControlArea::OnMaxRange: return Vector3::distance(Vector3(touch.position, 0), startPosition_) < KnobMaxRange;
    case ControlArea::ImageRender_CustomShape: return OnPointerCheckUIObject(ActivationArea.get(), touch, Vector2());
    case ControlArea::FullScreen: break;
  }
  return true;  // FullScreen, and any value outside the enumeration
}

bool Zuro_Controller::insideOverridingArea(const Touch& touch) {
  // Every listed controller is tested: their hit tests may mark their own button state.
  bool inside = false;
  for (const engine::Ref<Zuro_Controller>& entry : OverridedByList) {
    Zuro_Controller* other = entry.get();
    if (!other) continue;
    if (other->AreaOfControl == ControlArea::OnMaxRange && other->Knob &&
        Vector3::distance(Vector3(touch.position, 0), other->Knob->transform().position()) < other->KnobMaxRange)
      inside = true;
    if (other->AreaOfControl == ControlArea::ImageRender_CustomShape &&
        other->OnPointerCheckUIObject(other->ActivationArea.get(), touch, touch.position))
      inside = true;
  }
  return inside;
}

void Zuro_Controller::touchMoved(const Touch& touch) {
  const float fingerReach = Vector2::distance(baseCentre_, touch.position);
  knobPoint_ = touch.position;
  if (Type == JoyStickType::Static) {
    knobPoint_ = clampToRange(knobPoint_, baseCentre_);
  } else if (Type == JoyStickType::Dynamic) {
    // The base follows a finger that pulls beyond the range.
    if (Vector2::distance(baseCentre_, knobPoint_) > KnobMaxRange) baseCentre_ = knobPoint_ + (baseCentre_ - knobPoint_).normalized() * KnobMaxRange;
    if (JoystickConstraint) {
      keepBaseOnConstraint(touch);
      knobPoint_ = clampToRange(knobPoint_, baseCentre_);
    }
  }

  magnitude_ = magnitudeOfKnob(fingerReach);
  const Vector2 d = (touch.position - baseCentre_).normalized();
  angle_ = engine::Mathf::angleDegrees(d.x, d.y);
  if (DirectionSnap == ReturnAxis::Snap_8_Direction) angle_ = 45 * engine::Mathf::round(angle_ / 45);
  if (DirectionSnap == ReturnAxis::Snap_4_Direction) angle_ = 90 * engine::Mathf::round(angle_ / 90);
  const float radians = angle_ * engine::Mathf::PI / 180;
  horizontal_ = std::sin(radians);
  vertical_ = std::cos(radians);
  SetJoystickUI(Vector3(baseCentre_, 0), Vector3(knobPoint_, 0));

  // Hysteresis: leaving takes the whole dead zone, returning takes 0.8 of it.
  const float r = Vector2::distance(baseCentre_, touch.position);
  if (r > KnobMinActiveRange && !exceedRangeState_) {
    exceedRangeState_ = true;
    OnExceedMinRange.invoke(GetAxis());
    if (ViberateOnExceedMinRange) engine::Engine::current().input().vibrate();
  } else if (r < KnobMinActiveRange / 1.25f && exceedRangeState_) {
    exceedRangeState_ = false;
    OnReturnMinRange.invoke();
    if (ViberateOnReturnMinRange) engine::Engine::current().input().vibrate();
  }
  OnRawValueChange.invoke(GetRawValue());
  OnDirectionChange.invoke(GetAxis());
}

float Zuro_Controller::magnitudeOfKnob(float fingerReach) const {
  const float span = KnobMaxRange - KnobMinActiveRange;
  // With no span between the dead zone and the full range the knob is either out or in:
  // the limit of the ratio below, without its division by zero.
  if (span == 0) return fingerReach > KnobMinActiveRange ? 1.0f : 0.0f;
  // Not clamped: inside the dead zone the magnitude is negative.
  return (Vector2::distance(baseCentre_, knobPoint_) - KnobMinActiveRange) / span;
}

void Zuro_Controller::keepBaseOnConstraint(const Touch& touch) {
  engine::SceneObject& constraint = *JoystickConstraint;
  if (const auto* rect = constraint.getComponent<engine::RectTransform>()) {
    rect->getWorldCorners(innerCorners_.data());
    baseCentre_.x = engine::Mathf::clamp(baseCentre_.x, innerCorners_[0].x, innerCorners_[2].x);
    baseCentre_.y = engine::Mathf::clamp(baseCentre_.y, innerCorners_[0].y, innerCorners_[1].y);
  }
  // Walk onto the visible pixels one pixel at a time, giving up at the step limit.
  const Vector2 centre = flat(constraint.transform().position());
  for (int step = 0; step < kConstraintSteps && !OnPointerCheckUIObject(&constraint, touch, baseCentre_); ++step)
    baseCentre_ = Vector2::moveTowards(baseCentre_, centre, 1);
}

void Zuro_Controller::touchEnded(const Touch& touch) {
  const bool swipeWindowOpen = isSwiped_;
  isTouched_ = false;
  fingerId_ = -1;
  if (swipeWindowOpen && Vector2::distance(swipeStart_, touch.position) > SwipeSinstivity * 10) {
    // The direction of the last move; a touch that never moved carries the one left from before.
    lastSwipeDirection_ = GetAxis();
    OnSwipeDetected.invoke(lastSwipeDirection_);
  }
  exceedRangeState_ = false;
  magnitude_ = 0;
  horizontal_ = 0;
  vertical_ = 0;
  show(DisplayState::Idle);
  const Vector3 rest = restPoint();
  SetJoystickUI(rest, rest);
  if (Type == JoyStickType::Dynamic && OnReleasePositon == RePositionType::StayWhereRelease) startPosition_ = rest;

  // A held arrow key takes the reading over without a release.
  const engine::InputState& input = engine::Engine::current().input();
  const bool arrowHeld = input.getKey(engine::KeyCode::UpArrow) || input.getKey(engine::KeyCode::DownArrow) ||
                         input.getKey(engine::KeyCode::RightArrow) || input.getKey(engine::KeyCode::LeftArrow);
  if (admitsKeys() && arrowHeld) {
    lastKeyDirection_ = Vector2();
    ButtonInputDetector();
  } else {
    OnRelease.invoke(Vector2::distance(baseCentre_, touch.position) > KnobMinActiveRange);
  }
  OnRawValueChange.invoke(GetRawValue());
}

bool Zuro_Controller::OnPointerCheckUIObject(const engine::SceneObject* uiSprite, const Touch& inputTouch,
                                             Vector2 inputPos) {
  if (!uiSprite) return false;
  const engine::InputState& input = engine::Engine::current().input();
  const std::vector<Touch>& touches = input.touches();
  bool inputIsCurrent = false;
  for (const Touch& t : touches) inputIsCurrent = inputIsCurrent || sameTouch(t, inputTouch);

  for (const Touch& t : touches) {
    // A current touch is tested alone, at the given point; any other record tests every touch.
    Vector2 point = t.position;
    if (inputIsCurrent) {
      if (t.fingerId != inputTouch.fingerId) continue;
      point = inputPos.sqrMagnitude() < kNoPointSquared ? inputTouch.position : inputPos;
    }
    // The element appears at most once among the results, so asking for it alone is the same.
    if (!engine::UiRaycaster::hits(*uiSprite, point)) continue;
    if (Type == JoyStickType::Static || Type == JoyStickType::Dynamic) return true;
    if (t.phase == TouchPhase::Ended) onButtonRange_ = true;
    if (Type == JoyStickType::Button) return true;
    if (Type == JoyStickType::MouseButton && (t.phase == TouchPhase::Began || isTouched_)) return true;
  }

  // Off handhelds a hovering pointer presses a Button; no mouse button is consulted.
  if (input.deviceType() != engine::DeviceType::Handheld && Type == JoyStickType::Button && touches.empty()) {
    if (engine::UiRaycaster::hits(*uiSprite, input.mousePosition())) return true;
  }
  return false;
}

}  // namespace Velk::ZURO_KIT
