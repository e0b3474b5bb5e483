/*
 * Recomputes the whole column in each late update, so children that come, go or change their
 * active state need not report it.
 */
#include "games/shell/VerticalLayout.h"

#include "engine/describe/Describe.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(VerticalLayout)

void VerticalLayout::describe(engine::TypeBuilder<VerticalLayout>& t) { t.field("Spacing", &VerticalLayout::Spacing); }

void VerticalLayout::lateUpdate() {
  float offset = 0;
  for (const auto& child : sceneObject().children()) {
    // An inactive child leaves no gap: with Spacing 150 and the second of three off, the others
    // sit at 0 and -150.
    if (!child->activeSelf()) continue;
    child->transform().setLocalPosition({0, offset, 0});
    offset -= Spacing;
  }
}

}  // namespace Velk::ZURO_KIT
