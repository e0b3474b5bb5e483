/*
 * Registers the canvas component and describes its sorting order as a field.
 */
#include "engine/ui/Canvas.h"

#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Canvas)

void Canvas::describe(TypeBuilder<Canvas>& t) { t.field("sortingOrder", &Canvas::sortingOrder); }

}  // namespace engine
