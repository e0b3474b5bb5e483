#pragma once
// A set of layers (0 to 31) as bits. Scene files write it as a list of layer numbers.
#include <cstdint>

namespace engine {

struct LayerMask {
  std::uint32_t value = 0;

  static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
