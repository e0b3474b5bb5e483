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
  keysDown_.clear();
  keysUp_.clear();
}

void InputState::pressKey(KeyCode key) {
  if (getKey(key)) return;
  heldKeys_.push_back(key);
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
  return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Mouse0) + button);
}

}  // namespace engine
