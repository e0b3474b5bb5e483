#pragma once
// An axis-aligned box in world space, as renderers report what they cover.
#include "engine/math/Vector3.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 size;

  Vector3 extents() const { return size * 0.5f; }
  Vector3 min() const { return center - extents(); }
  Vector3 max() const { return center + extents(); }
  // The smallest box holding both corners.
  static Bounds fromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }
};

}  // namespace engine
