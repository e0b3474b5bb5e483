#pragma once
// A half-line from an origin along a direction (unit length where it comes from a camera).
#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;

  constexpr Vector3 pointAt(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
