/*
 * Turns each frame's touches into button presses and clicks. The engine makes the pointer on first
 * request and hooks its step into the input step. A press is kept per finger from Began to Ended
 * or Canceled, then the hovered button is refreshed; stateOf only reads what the last step left.
 */
#include "engine/ui/UiPointer.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiRaycaster.h"

namespace engine {

UiPointer& Engine::uiPointer() {
  if (!uiPointer_) {
    uiPointer_ = std::make_shared<UiPointer>();
    UiPointer* pointer = uiPointer_.get();
    // The hook holds a bare pointer, so the UiPointer must outlive every run of uiInputStep.
    uiInputStep = [pointer](const InputState& input) { pointer->step(input); };
  }
  return *uiPointer_;
}

Button* UiPointer::buttonAt(Vector2 point) {
  const std::vector<SceneObject*> hits = UiRaycaster::raycastAll(point);
  // Only the frontmost hit is asked: if neither it nor a parent has a button, buttons behind it
  // stay unreachable.
  return hits.empty() ? nullptr : hits.front()->getComponentInParent<Button>();
}

void UiPointer::step(const InputState& input) {
  for (const Touch& touch : input.touches()) {
    auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == touch.fingerId; });
    if (touch.phase == TouchPhase::Began) {
      // A finger that begins again without having ended drops its old press, keeping one press per
      // finger.
      if (press != presses_.end()) presses_.erase(press);
      Button* button = buttonAt(touch.position);
      if (button && button->interactable && button->isActiveAndEnabled()) presses_.push_back({touch.fingerId, button});
      continue;
    }
    if (press == presses_.end()) continue;
    Button* pressed = press->button.get();
    press->over = pressed && buttonAt(touch.position) == pressed;
    if (touch.phase == TouchPhase::Ended && press->over) pressed->click();
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
      std::erase_if(presses_, [&](const Press& p) { return p.fingerId == touch.fingerId; });
    }
  }
  // Presses whose touch is gone (a skipped end) let go.
  std::erase_if(presses_, [&](const Press& p) {
    return std::none_of(input.touches().begin(), input.touches().end(),
                        [&](const Touch& t) { return t.fingerId == p.fingerId; });
  });
  hovered_ = hovering_ ? buttonAt(input.mousePosition()) : nullptr;
}

UiPointer::State UiPointer::stateOf(const Button& button) const {
  // The order sets precedence: disabled hides pressed, and pressed hides highlighted.
  if (!button.interactable) return State::Disabled;
  for (const Press& p : presses_)
    if (p.button.get() == &button && p.over) return State::Pressed;
  if (hovered_.get() == &button) return State::Highlighted;
  return State::Normal;
}

}  // namespace engine
