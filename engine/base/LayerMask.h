#pragma once
// A set of layers (0 to 31) as bits. Scene files write it as a list of layer numbers.
#include <array>
#include <cstdint>

namespace engine {

struct LayerMask {
  std::uint32_t value = 0;

  static constexpr LayerMask everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr bool operator==(const LayerMask&) const = default;
};

// Which layers meet in the physics (contacts and triggers alike), set once per
// game by the build list: every pair of layers meets unless ignored. Symmetric.
class LayerCollisions {
 public:
  LayerCollisions() { meets_.fill(LayerMask::everything()); }

  void ignore(int a, int b) {
    meets_[a].value &= ~LayerMask::of(b).value;
    meets_[b].value &= ~LayerMask::of(a).value;
  }
  bool meet(int a, int b) const { return meets_[a].contains(b); }
  // The layers that any of `layers` meets.
  LayerMask meetsAny(LayerMask layers) const {
    LayerMask m;
    for (int i = 0; i < 32; ++i)
      if (layers.contains(i)) m.value |= meets_[i].value;
    return m;
  }
  bool operator==(const LayerCollisions&) const = default;

 private:
  std::array<LayerMask, 32> meets_;  // row i: the layers that layer i meets
};

}  // namespace engine
