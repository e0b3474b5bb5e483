#pragma once
// Stacks the active children of a UI element in a column, top down in sibling order,
// Spacing pixels apart (centre to centre), the first one at the element's own point.
// The menu needs it: its buttons are cloned at run time, all from one template.
#include "engine/core/Component.h"

namespace Velk::ZURO_KIT {

class VerticalLayout : public engine::Component {
  ZURO_COMPONENT(VerticalLayout)

 public:
  float Spacing = 150;

  // After the frame's updates, so that children made during the tick are in place before drawing.
  void lateUpdate() override;
};

}  // namespace Velk::ZURO_KIT
