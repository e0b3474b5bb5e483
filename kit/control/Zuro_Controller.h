#pragma once
// The kit's input controller: turns screen touches, keys and, off handhelds, the
// mouse pointer into one joystick reading (direction, magnitude, raw value,
// swipes), draws the joystick picture and raises the event lists that the
// character components listen to. It sits on an overlay UI element, so every
// point it handles is a screen position in pixels.
//
// Sources: Zuro_Controller.cpp (settings, display, routines, the frame driver),
// Zuro_ControllerTouch.cpp (touch joystick, pointer hit test),
// Zuro_ControllerButtons.cpp (keys and button shapes).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "engine/event/Event.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/core/Routine.h"

namespace engine {
class Animation;
class Image;
}  // namespace engine

namespace Velk::ZURO_KIT {

class Zuro_Controller : public engine::Component {
  ZURO_COMPONENT(Zuro_Controller)

 public:
  enum class JoyStickType : std::int32_t { Static, Dynamic, Button, MouseButton };
  enum class RePositionType : std::int32_t { ReturnToIdlePostion, StayWhereRelease };
  enum class ControlArea : std::int32_t {
    FullScreen,
    RightHalfOfScreen,
    LeftHalfOfScreen,
    OnMaxRange,
    ImageRender_CustomShape
  };
  enum class ReturnAxis : std::int32_t { FreeDirection, Snap_8_Direction, Snap_4_Direction };
  enum class InputControl : std::int32_t { ControlledByButtons, ControlledByScreenTouch, ControlledByBoth };

  // ---- authored values ----
  bool EnableOnStart = false;
  bool EnableTouch = false;
  bool EnableButtons = false;
  bool EnableSwipe = false;
  JoyStickType Type = JoyStickType::Static;
  RePositionType OnReleasePositon = RePositionType::ReturnToIdlePostion;
  InputControl Controls = InputControl::ControlledByButtons;
  engine::KeyCode CustomButtonKey = engine::KeyCode::None;
  ControlArea AreaOfControl = ControlArea::FullScreen;
  ReturnAxis DirectionSnap = ReturnAxis::FreeDirection;
  bool ViberateOnExceedMinRange = false;
  bool ViberateOnReturnMinRange = false;
  float KnobMinActiveRange = 0;  // dead zone radius, pixels; also the zero point of the magnitude
  float KnobMaxRange = 0;        // farthest the knob gets from the base, pixels
  float SwipeSinstivity = 0;     // swipe distance threshold in units of 10 pixels
  float SwipeDisableDelta = 0;   // seconds after the touch began within which it may end as a swipe
  float BufferTime = 0;          // default cool-down of DisableForATime, seconds
  engine::Ref<engine::Animation> CoolDownAnimation;
  engine::Ref<engine::Image> Knob;
  engine::Ref<engine::Image> Background;
  engine::Ref<engine::SceneObject> ActivationArea;       // custom touch area; the button surface
  engine::Ref<engine::SceneObject> JoystickConstraint;  // a dynamic base stays on this image's opaque pixels
  engine::Color OnTouchColor;
  bool ApplyTouchColorOnKnob = false;
  bool ApplyTouchColorOnBackground = false;
  engine::Color OnButtonInputColor;
  bool ApplyButtonColorOnKnob = false;
  bool ApplyButtonColorOnBackground = false;
  engine::Color OnIdleColor;
  bool ApplyIdleColorOnKnob = false;
  bool ApplyIdleColorOnBackground = false;
  engine::Color OnCoolDownColor;
  bool ApplyCoolDownColorOnKnob = false;
  bool ApplyCoolDownColorOnBackground = false;
  engine::Color OnDisableColor;
  bool ApplyDisableColorOnKnob = false;
  bool ApplyDisableColorOnBackground = false;

  // ---- published state, refreshed at the end of every frame tick while enabled ----
  bool IsTouched = false;
  bool ExceedMinRange = false;
  engine::Vector2 RawValue;
  engine::Vector2 Direction;
  float Magnitude = 0;

  // Controllers whose areas (OnMaxRange or ImageRender_CustomShape only) are carved out of this one's.
  std::vector<engine::Ref<Zuro_Controller>> OverridedByList;

  engine::Event<> OnInputDetected;
  engine::Event<engine::Vector2> OnExceedMinRange;   // direction
  engine::Event<> OnReturnMinRange;
  engine::Event<engine::Vector2> OnRawValueChange;   // magnitude x direction
  engine::Event<engine::Vector2> OnDirectionChange;  // direction
  engine::Event<engine::Vector2> OnSwipeDetected;    // direction
  engine::Event<> OnSoftRelease;
  engine::Event<bool> OnRelease;                     // the knob was beyond the dead zone

  // Gates the frame driver; writing it leaves the picture as it is. Not authored.
  bool Enable = false;

  // ---- operations ----
  // Sets Enable; switching off shows "Disable" and rests the picture, leaving a held touch held.
  void EnableState(bool enable);
  engine::Vector2 GetRawValue() const;
  engine::Vector2 GetAxis() const;
  float GetJoyMagnitude() const;
  engine::Vector2 GetSwipeDirection() const;
  // A cool-down of `time` seconds (BufferTime when `time` is 0 or less).
  void DisableForATime(float time);
  engine::Routine ResetInTime(float time);
  // Keeps the swipe window of the touch that started it open for SwipeDisableDelta.
  engine::Routine SwipeDurationSet();
  void SetJoystickUI(engine::Vector3 startPos, engine::Vector3 endPos);
  // Colours the knob and background for "Disable", "BufferCoolDown", "Touch", "Button" or "Idle".
  void DisplayJoyStick(const std::string& state);

  void TouchInputDetector();
  // Whether a touch (or, for a blank record, any current touch) is over the UI element `uiSprite`.
  bool OnPointerCheckUIObject(const engine::SceneObject* uiSprite, const engine::Touch& inputTouch,
                              engine::Vector2 inputPos);
  void ButtonInputDetector();
  void TouchButtonDetector();

  void start() override;
  void update() override;

 private:
  enum class DisplayState { Disable, BufferCoolDown, Touch, Button, Idle };

  void show(DisplayState state);
  bool admitsKeys() const;
  engine::Vector3 restPoint() const;
  engine::Vector2 clampToRange(engine::Vector2 point, engine::Vector2 centre) const;

  // Touch joystick phases; touchBegan returns false when the scan of touches ends.
  bool touchBegan(const engine::Touch& touch);
  void touchMoved(const engine::Touch& touch);
  void touchEnded(const engine::Touch& touch);
  bool inAreaOfControl(const engine::Touch& touch);
  bool insideOverridingArea(const engine::Touch& touch);
  void keepBaseOnConstraint(const engine::Touch& touch);
  float magnitudeOfKnob(float fingerReach) const;

  engine::Vector2 keyDirection() const;

  engine::Vector3 startPosition_;
  std::array<engine::Vector3, 4> innerCorners_;  // bottom-left, top-left, top-right, bottom-right
  engine::Vector2 baseCentre_;                   // base centre during a touch
  engine::Vector2 swipeStart_;                   // swipe start point
  engine::Vector2 knobPoint_;
  engine::Vector2 lastKeyDirection_;
  engine::Vector2 lastSwipeDirection_;
  float horizontal_ = 0;
  float vertical_ = 0;
  float angle_ = 0;  // degrees, clockwise from screen-up
  float magnitude_ = 0;
  int fingerId_ = 0;  // the holding finger; -1 after a release
  bool isTouched_ = false;
  bool isSwiped_ = false;
  bool exceedRangeState_ = false;
  bool onButtonRange_ = false;
  engine::Color startBackgroundColor_;
  engine::Color startKnobColor_;
};

}  // namespace Velk::ZURO_KIT
