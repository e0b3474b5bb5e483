#pragma once
// A UI button: raises its click event list when clicked while interactable,
// by a touch that begins and ends on it (UiPointer) or by a script's click
// line. The tints are what the drawing layer shows for each state.
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/math/Color.h"

namespace engine {

class Button : public Component {
  ZURO_COMPONENT(Button)

 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Event<> onClick;

  // Raises onClick, in listener order, when interactable, active and enabled.
  void click();
  // A live button has the engine follow touches on the UI.
  void awake() override;
};

}  // namespace engine
