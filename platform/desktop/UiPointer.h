#pragma once
// Lets touches and the mouse work the UI buttons, in the input step of each
// frame tick: a touch that begins on a button presses it, and ends with a click
// when it ends on the same button; the pointer over a button highlights it.
// The topmost UI element under a point decides, and the button is the first one
// found from that element up through its parents, so an image in front blocks
// the button behind it. The states are what the drawing shows as tints.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace desktop {

class UiPointer {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  // Follows this frame's touches and pointer. With `clicking` off (a scripted
  // run, whose clicks come from its click lines) buttons are pressed and
  // highlighted but never clicked. Returns the paths of the buttons clicked,
  // in order, each taken before its click ran.
  std::vector<std::string> step(const engine::InputState& input, bool hovering, bool clicking);
  State stateOf(const engine::Button& button) const;

  // The button that a point of the logical screen works, or nullptr.
  static engine::Button* buttonAt(engine::Vector2 point);

 private:
  struct Press {
    int fingerId;
    engine::Ref<engine::Button> button;
    bool over = true;
  };

  std::vector<Press> presses_;
  engine::Ref<engine::Button> hovered_;
};

}  // namespace desktop
