#pragma once
// A number that a scene file must give above zero (a radius, a height, a mass):
// the load is refused otherwise, so that no degenerate value reaches the physics.
#include "engine/reflect/TypeDesc.h"

namespace engine {

struct PositiveFloat {
  float value = 1;
};

template <>
struct TypeDescOf<PositiveFloat> {
  static const TypeDesc& get();
};

}  // namespace engine
