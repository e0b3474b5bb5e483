#pragma once
// Lets touches work the UI buttons, in the input step of each frame tick and
// whatever brought the touches (the window's mouse and fingers, or an input
// script): a touch that begins on a button presses it, and clicks it once when
// it ends on the same button; the pointer over a button highlights it while
// the pointer hovers over the screen. The topmost UI element under a point
// decides, and the button is the first one found from that element up through
// its parents, so an image in front blocks the button behind it. The states
// are what the drawing shows as tints.
//
// The engine makes its one UiPointer when the first button comes live
// (Engine::uiPointer()), and from then on steps it right after the frame's
// input is in.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace engine {

class UiPointer {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  // Follows this frame's touches, clicking the buttons they release, and the pointer.
  void step(const InputState& input);
  // Whether the pointer is over the screen (a mouse in the window); off by default,
  // so that nothing is highlighted without one.
  void setHovering(bool hovering) { hovering_ = hovering; }
  State stateOf(const Button& button) const;

  // The button that a point of the logical screen works, or nullptr.
  static Button* buttonAt(Vector2 point);

 private:
  struct Press {
    int fingerId;
    Ref<Button> button;
    bool over = true;
  };

  std::vector<Press> presses_;
  Ref<Button> hovered_;
  bool hovering_ = false;
};

}  // namespace engine
