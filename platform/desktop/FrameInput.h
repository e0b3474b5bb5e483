#pragma once
// What the player did in one frame, as the lines of an input script would say
// it: touch phases, key presses and releases, and the pointer's new place.
// Playing these lines (DesktopInput) and writing them down (InputRecorder)
// are two views of the same thing, so a recording replays what was played.
#include <optional>
#include <vector>

#include "engine/input/InputScript.h"

namespace desktop {

struct FrameInput {
  std::vector<engine::ScriptTouch> touches;  // at most one line per finger, in the order the touches began
  std::vector<engine::ScriptKey> keys;       // in the order they happened
  std::optional<engine::Vector2> pointer;    // set when the pointer moved

  bool empty() const { return touches.empty() && keys.empty() && !pointer; }
};

}  // namespace desktop
