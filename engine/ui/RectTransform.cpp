/*
 * Converts screen points into the space of a rectangle whose local origin is its pivot. Hit tests
 * run there because the rectangle stays axis-aligned in it however the object is turned.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(RectTransform)

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
  t.field("size", &RectTransform::size).field("pivot", &RectTransform::pivot);
}

void RectTransform::getWorldCorners(Vector3 out[4]) const {
  const Vector2 low = localMinimum();
  const Vector2 high = low + size;
  const Transform& t = transform();
  out[0] = t.transformPoint(Vector3(low.x, low.y, 0));
  out[1] = t.transformPoint(Vector3(low.x, high.y, 0));
  out[2] = t.transformPoint(Vector3(high.x, high.y, 0));
  out[3] = t.transformPoint(Vector3(high.x, low.y, 0));
}

Vector2 RectTransform::toLocal(Vector2 screenPoint) const {
  const Vector3 local = transform().inverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0));
  return {local.x, local.y};
}

bool RectTransform::contains(Vector2 screenPoint) const {
  const Vector3 scale = transform().lossyScale();
  const float width = size.x * scale.x;
  const float height = size.y * scale.y;
  // A rectangle with no extent is refused before the inverse transform, which is undefined at zero
  // scale; the negated comparisons refuse NaN as well.
  if (!(std::fabs(width) > 0) || !(std::fabs(height) > 0)) return false;
  const Vector2 local = toLocal(screenPoint);
  const Vector2 low = localMinimum();
  const Vector2 high = low + size;
  return local.x >= low.x && local.x < high.x && local.y >= low.y && local.y < high.y;
}

Vector2 RectTransform::toUv(Vector2 screenPoint) const {
  // With a width of 100 and a pivot of 0.5, local x 25 is 75 from the corner, so u is 0.75.
  const Vector2 fromCorner = toLocal(screenPoint) - localMinimum();
  return {size.x != 0 ? fromCorner.x / size.x : 0, size.y != 0 ? fromCorner.y / size.y : 0};
}

}  // namespace engine
