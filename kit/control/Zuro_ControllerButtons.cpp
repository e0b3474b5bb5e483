// Key input of the joystick shapes, and the on-screen button shapes of Zuro_Controller.
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "kit/control/Zuro_Controller.h"

namespace Velk::ZURO_KIT {

using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

namespace {

// Directions closer than this (squared) count as unchanged.
constexpr float kSameDirectionSquared = 1e-10f;

}  // namespace

Vector2 Zuro_Controller::keyDirection() const {
  const engine::InputState& input = engine::Engine::current().input();
  const bool up = input.getKey(KeyCode::UpArrow) || input.getKey(KeyCode::W);
  const bool down = input.getKey(KeyCode::DownArrow) || input.getKey(KeyCode::S);
  const bool left = input.getKey(KeyCode::LeftArrow) || input.getKey(KeyCode::A);
  const bool right = input.getKey(KeyCode::RightArrow) || input.getKey(KeyCode::D);
  if (DirectionSnap == ReturnAxis::Snap_4_Direction) {
    // One axis only: the first held key in the order up, down, left, right.
    if (up) return Vector2::up();
    if (down) return Vector2::down();
    if (left) return Vector2::left();
    if (right) return Vector2::right();
    return Vector2::zero();
  }
  // Up wins over down and left over right; diagonals are possible.
  return {left ? -1.0f : (right ? 1.0f : 0.0f), up ? 1.0f : (down ? -1.0f : 0.0f)};
}

void Zuro_Controller::ButtonInputDetector() {
  const Vector2 direction = keyDirection().normalized();
  horizontal_ = direction.x;
  vertical_ = direction.y;
  if ((direction - lastKeyDirection_).sqrMagnitude() < kSameDirectionSquared) return;

  const bool letGo = direction.sqrMagnitude() == 0;
  show(letGo ? DisplayState::Idle : DisplayState::Button);
  SetJoystickUI(startPosition_, startPosition_ + Vector3(direction, 0) * KnobMaxRange);
  if (lastKeyDirection_.sqrMagnitude() == 0) OnInputDetected.invoke();
  OnDirectionChange.invoke(direction);
  if (letGo) OnRelease.invoke(true);
  lastKeyDirection_ = direction;
}

void Zuro_Controller::TouchButtonDetector() {
  // With neither an activation area nor a knob only the key presses the button.
  const engine::SceneObject* surface =
      ActivationArea ? ActivationArea.get() : (Knob ? &Knob->sceneObject() : nullptr);
  const bool keyHeld = engine::Engine::current().input().getKey(CustomButtonKey);
  const bool pressed = (surface && OnPointerCheckUIObject(surface, engine::Touch(), Vector2())) ||
                       (EnableButtons && keyHeld);
  if (pressed) {
    if (isTouched_) return;
    isTouched_ = true;
    show(keyHeld ? DisplayState::Button : DisplayState::Touch);
    OnInputDetected.invoke();
    // A key press always ends as a release over the button.
    if (EnableButtons && keyHeld) onButtonRange_ = true;
  } else if (isTouched_) {
    isTouched_ = false;
    show(DisplayState::Idle);
    if (onButtonRange_)
      OnRelease.invoke(true);
    else
      OnSoftRelease.invoke();
    onButtonRange_ = false;
  }
}

}  // namespace Velk::ZURO_KIT
