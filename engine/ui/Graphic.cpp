/*
 * Describes the fields that drawn UI elements share and finds the rectangle on the element's own
 * object.
 */
#include "engine/ui/Graphic.h"

#include "engine/describe/Describe.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Graphic)

void Graphic::describe(TypeBuilder<Graphic>& t) {
  t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

}  // namespace engine
