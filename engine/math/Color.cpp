/*
 * Clamps t once up front, so the four channels can share the unclamped interpolation without
 * clamping again.
 */
#include "engine/math/Color.h"

#include "engine/math/Mathf.h"

namespace engine {

Color Color::lerp(Color from, Color to, float t) {
  t = Mathf::clamp01(t);
  return {Mathf::lerpUnclamped(from.r, to.r, t), Mathf::lerpUnclamped(from.g, to.g, t),
          Mathf::lerpUnclamped(from.b, to.b, t), Mathf::lerpUnclamped(from.a, to.a, t)};
}

}  // namespace engine
