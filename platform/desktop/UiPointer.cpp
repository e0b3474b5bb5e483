/*
 * Keeps at most one press per finger, made when a touch begins on a usable button and dropped when
 * that touch ends, is cancelled or disappears. step() updates the presses first and the hovered
 * button last; stateOf() reads both to choose the state.
 */
#include "platform/desktop/UiPointer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRaycaster.h"

namespace desktop {

using engine::Button;
using engine::TouchPhase;

Button* UiPointer::buttonAt(engine::Vector2 point) {
  const std::vector<engine::SceneObject*> hits = engine::UiRaycaster::raycastAll(point);
  return hits.empty() ? nullptr : hits.front()->getComponentInParent<Button>();
}

std::vector<std::string> UiPointer::step(const engine::InputState& input, bool hovering, bool clicking) {
  std::vector<std::string> clicked;
  for (const engine::Touch& touch : input.touches()) {
    auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == touch.fingerId; });
    if (touch.phase == TouchPhase::Began) {
      if (press != presses_.end()) presses_.erase(press);
      Button* button = buttonAt(touch.position);
      if (button && button->interactable && button->isActiveAndEnabled()) presses_.push_back({touch.fingerId, button});
      continue;
    }
    // A touch that began off any usable button has no press, so sliding onto a button later does
    // nothing.
    if (press == presses_.end()) continue;
    Button* pressed = press->button.get();
    Button* under = pressed ? buttonAt(touch.position) : nullptr;
    // Recomputed for each touch update: sliding off releases the look without losing the press,
    // and sliding back restores it.
    press->over = pressed && under == pressed;
    if (touch.phase == TouchPhase::Ended && press->over && clicking && pressed->interactable && pressed->isActiveAndEnabled()) {
      clicked.push_back(pressed->sceneObject().path());
      pressed->click();
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
      // Searches by finger again, so the erase does not rely on an iterator taken before click()
      // ran.
      std::erase_if(presses_, [&](const Press& p) { return p.fingerId == touch.fingerId; });
    }
  }
  // Presses whose touch is gone (a skipped end) let go.
  std::erase_if(presses_, [&](const Press& p) {
    return std::none_of(input.touches().begin(), input.touches().end(),
                        [&](const engine::Touch& t) { return t.fingerId == p.fingerId; });
  });
  hovered_ = hovering ? buttonAt(input.mousePosition()) : nullptr;
  return clicked;
}

// Disabled wins over a press, and a press over hovering.
UiPointer::State UiPointer::stateOf(const Button& button) const {
  if (!button.interactable) return State::Disabled;
  for (const Press& p : presses_)
    if (p.button.get() == &button && p.over) return State::Pressed;
  if (hovered_.get() == &button) return State::Highlighted;
  return State::Normal;
}

}  // namespace desktop
