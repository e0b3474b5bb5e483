#pragma once
// Base of the UI elements that draw (images, texts): a tint, and whether
// pointer hit tests see the element. The element's rectangle is the
// RectTransform of its object; without one it is never hit.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
  ZURO_COMPONENT(Graphic)

 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  // Whether a pointer at this screen point hits the element's shape; activity
  // and raycastTarget are the raycaster's concern.
  virtual bool passesHitTest(Vector2 screenPoint) const = 0;
  RectTransform* rectTransform() const;
};

}  // namespace engine
