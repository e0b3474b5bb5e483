#pragma once
// A picture the UI draws and hit-tests: a white shape with one alpha value per
// pixel. Sprites are shared and immutable; scene files name them. Built-in
// shapes: "Solid", "Circle", "Ring" and "RoundedRect", each also registered as
// "<Name> (Compressed)" with the same pixels but not readable, the way a
// texture that keeps no pixels on the CPU side behaves.
//
// A sprite with a border is drawn nine-sliced (Image): its corners keep their size
// and only the middle stretches, so that "RoundedRect" stays a rounded rectangle at
// any size. `pixelsPerUnit` sprite pixels make one logical screen pixel.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/reflect/TypeDesc.h"

namespace engine {

class Sprite {
 public:
  static constexpr const char* kAssetKind = "sprite";

  // `alpha` holds width × height values, row by row from the bottom; throws
  // std::invalid_argument when the sizes do not match or are not positive.
  // `border` (pixels, at most half the smaller side) and `pixelsPerUnit` (above 0) are
  // checked the same way.
  Sprite(std::string name, int width, int height, bool readable, std::vector<std::uint8_t> alpha, int border = 0,
         float pixelsPerUnit = 1);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether hit tests may read the pixels.
  bool readable() const { return readable_; }
  // Pixels along each edge that do not stretch; 0: the whole sprite stretches.
  int border() const { return border_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Alpha in [0, 1] of the pixel at uv (origin bottom-left); uv outside [0, 1] is clamped to the edge.
  float alphaAt(Vector2 uv) const;
  // Every pixel's alpha, row by row from the bottom, for drawing.
  std::span<const std::uint8_t> alphaPixels() const { return alpha_; }

  // The registered sprite of that name, or nullptr.
  static std::shared_ptr<const Sprite> find(std::string_view name);
  // Names of the registered sprites, sorted.
  static std::vector<std::string> names();

 private:
  std::string name_;
  int width_;
  int height_;
  bool readable_;
  int border_;
  float pixelsPerUnit_;
  std::vector<std::uint8_t> alpha_;
};

// A sprite field: a named asset (engine/reflect/NamedAsset.h).
template <>
struct TypeDescOf<std::shared_ptr<const Sprite>> {
  static const TypeDesc& get();
};

}  // namespace engine
