#pragma once
// The rectangle of a UI element. The object's world position is the pivot
// point on screen; the rectangle spans `size` pixels around it, scaled by the
// object's lossy scale and turned by its rotation (overlay elements turn about
// z only: a turn about x or y is not projected).
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RectTransform : public Component {
  ZURO_COMPONENT(RectTransform)

 public:
  Vector2 size{100, 100};      // pixels before scaling
  Vector2 pivot{0.5f, 0.5f};   // (0, 0) bottom-left of the rectangle, (1, 1) top-right

  // World corners: bottom-left, top-left, top-right, bottom-right.
  void getWorldCorners(Vector3 out[4]) const;
  // Left and bottom edges belong to the rectangle, right and top edges do not,
  // so neighbouring rectangles never share a point. An empty rectangle contains nothing.
  bool contains(Vector2 screenPoint) const;
  // (0, 0) at the bottom-left corner, (1, 1) at the top-right; points outside give values outside [0, 1].
  Vector2 toUv(Vector2 screenPoint) const;

 private:
  Vector2 localMinimum() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
  Vector2 toLocal(Vector2 screenPoint) const;
};

}  // namespace engine
