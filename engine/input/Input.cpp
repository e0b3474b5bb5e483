/*
 * Holds the rules that carry input from one frame to the next. beginFrame clears what lasted a
 * single frame, then touch, pressKey and releaseKey record the news, and the getters search small
 * unsorted lists. The news must come after beginFrame, or it is wiped before game code can read
 * it.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {
namespace {

bool contains(const std::vector<KeyCode>& keys, KeyCode key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

bool InputState::getKey(KeyCode key) const { return contains(heldKeys_, key); }
bool InputState::getKeyDown(KeyCode key) const { return contains(keysDown_, key); }
bool InputState::getKeyUp(KeyCode key) const { return contains(keysUp_, key); }

void InputState::beginFrame() {
  // Ended touches stay listed for the frame they ended in and go here, before the loop would turn
  // them Stationary.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  keysDown_.clear();
  keysUp_.clear();
}

void InputState::touch(int fingerId, TouchPhase phase, Vector2 position) {
  auto sameFinger = [&](const Touch& t) { return t.fingerId == fingerId; };
  if (phase == TouchPhase::Began) {
    // A finger that ended in a skipped frame may begin again at once.
    std::erase_if(touches_, sameFinger);
    touches_.push_back({fingerId, position, {}, TouchPhase::Began});
    return;
  }
  auto touching = std::find_if(touches_.begin(), touches_.end(), sameFinger);
  if (touching == touches_.end()) return;
  // The delta needs the old position, so it is taken first: from x 10 to x 14 gives 4.
  touching->deltaPosition = position - touching->position;
  touching->position = position;
  touching->phase = phase;
}

void InputState::pressKey(KeyCode key) {
  if (getKey(key)) return;
  heldKeys_.push_back(key);
  // A key pressed, released and pressed again in one frame is listed once.
  if (!getKeyDown(key)) keysDown_.push_back(key);
}

void InputState::releaseKey(KeyCode key) {
  auto held = std::find(heldKeys_.begin(), heldKeys_.end(), key);
  if (held == heldKeys_.end()) return;
  heldKeys_.erase(held);
  if (!getKeyUp(key)) keysUp_.push_back(key);
}

void InputState::setScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

KeyCode InputState::mouseButtonKey(int button) {
  // Relies on the mouse keys having consecutive codes.
  return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button);
}

}  // namespace engine
