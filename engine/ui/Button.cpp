/*
 * Describes a button's settings and its Click operation, and raises the click event only while the
 * button can be used.
 */
#include "engine/ui/Button.h"

#include "engine/describe/Describe.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiPointer.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Button)

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("normalColor", &Button::normalColor)
      .field("highlightedColor", &Button::highlightedColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("onClick", &Button::onClick)
      .op("Click", &Button::click);
}

// The result is dropped: asking the engine for its pointer is the whole purpose of the call.
void Button::awake() { Engine::current().uiPointer(); }

void Button::click() {
  if (interactable && isActiveAndEnabled()) onClick.invoke();
}

}  // namespace engine
