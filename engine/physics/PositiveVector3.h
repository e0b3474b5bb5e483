#pragma once
// A vector that a scene file must give with every component above zero (a box
// size): the load is refused otherwise, so that no degenerate box reaches the physics.
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeDesc.h"

namespace engine {

struct PositiveVector3 {
  Vector3 value{1, 1, 1};
};

template <>
struct TypeDescOf<PositiveVector3> {
  static const TypeDesc& get();
};

}  // namespace engine
