#pragma once
// Turns the window's events into the player's input: mouse buttons and motion,
// touch-screen fingers and keys become calls on the input collector, at logical
// positions; losing the focus cancels every touch and releases every key. It
// also follows whether the mouse is over the window. In a scripted run the
// player's events are ignored (the script is the input).
#include "platform/desktop/InputCollector.h"

union SDL_Event;

namespace desktop {

class GlWindow;
class LogicalScreen;

class EventTranslator {
 public:
  EventTranslator(const GlWindow& window, const LogicalScreen& screen, InputCollector& collector, bool scripted)
      : window_(window), screen_(screen), collector_(collector), scripted_(scripted) {}

  void handle(const SDL_Event& event);
  bool mouseInside() const { return mouseInside_; }

 private:
  // A mouse position in the window's units, which may differ from drawable pixels.
  engine::Vector2 mouseToLogical(int x, int y) const;

  const GlWindow& window_;
  const LogicalScreen& screen_;
  InputCollector& collector_;
  bool scripted_;
  bool mouseInside_ = false;
};

}  // namespace desktop
