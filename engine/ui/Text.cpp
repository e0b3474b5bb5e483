/*
 * Describes the text component's authored fields for scene files and tooling, and hit-tests a text
 * by its whole rectangle, so gaps between the letters count too.
 */
#include "engine/ui/Text.h"

#include "engine/describe/Describe.h"
#include "engine/ui/RectTransform.h"

ZURO_ENUM(::engine::Text::Alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

namespace engine {

ZURO_DEFINE_COMPONENT(Text)

void Text::describe(TypeBuilder<Text>& t) {
  t.base<Graphic>()
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("font", &Text::font);
}

bool Text::passesHitTest(Vector2 screenPoint) const {
  // Without a RectTransform the text is never hit.
  const RectTransform* rect = rectTransform();
  return rect && rect->contains(screenPoint);
}

}  // namespace engine
