/*
 * Holds sprites as alpha masks and generates the built-in ones in code. Each shape is a distance
 * function turned into pixels, then registered twice with equal pixels: readable under its own
 * name, and unreadable with a "(Compressed)" suffix. The registry is built on first use and kept,
 * and find() and names() both read it.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/reflect/LoadContext.h"
#include "engine/reflect/NamedAsset.h"

namespace engine {

namespace {

constexpr int kShapeSize = 128;  // pixels of the round shapes, enough for a smooth edge
constexpr int kSolidSize = 32;
constexpr float kRingInnerRadius = 0.75f;    // of the outer radius
// The rounded rectangle is drawn nine-sliced at two pixels per logical pixel, so that its
// corners stay sharp on windows up to twice the logical size: a radius of 32 logical pixels.
constexpr int kRoundedSize = 256;
constexpr int kCornerRadius = 64;
constexpr float kRoundedPixelsPerUnit = 2;

// A shape given by its signed distance in pixels from a pixel centre to the
// outline (positive inside); one pixel of soft edge.
std::vector<std::uint8_t> rasterize(int size, const std::function<float(float x, float y)>& insideDistance) {
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Adding half a pixel centres the soft edge on the outline: a distance of 0 gives coverage
      // 0.5, stored as 128, while half a pixel inside gives 255 and half a pixel outside gives 0.
      const float coverage = std::clamp(insideDistance(x + 0.5f, y + 0.5f) + 0.5f, 0.0f, 1.0f);
      // Rows are stored one after another from y = 0, the layout that alphaAt() indexes.
      alpha[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  return alpha;
}

// Filled by position in builtInShapes(), so the order of the fields matters. The defaults suit a
// shape without a border, which stretches whole.
struct Shape {
  std::string name;
  int size;
  std::vector<std::uint8_t> alpha;
  int border = 0;
  float pixelsPerUnit = 1;
};

std::vector<Shape> builtInShapes() {
  const float half = kShapeSize / 2.0f;
  auto fromCentre = [half](float x, float y) { return std::hypot(x - half, y - half); };
  std::vector<Shape> shapes;
  shapes.push_back({"Solid", kSolidSize, std::vector<std::uint8_t>(kSolidSize * kSolidSize, 255)});
  shapes.push_back({"Circle", kShapeSize, rasterize(kShapeSize, [&](float x, float y) { return half - fromCentre(x, y); })});
  shapes.push_back({"Ring", kShapeSize, rasterize(kShapeSize, [&](float x, float y) {
                      const float d = fromCentre(x, y);
                      // The nearer of the two outlines decides. With an outer radius of 64 and an
                      // inner one of 48, the value peaks at 8 midway, at d = 56, and is negative
                      // both in the hole and outside.
                      return std::min(half - d, d - half * kRingInnerRadius);
                    })});
  const float roundedHalf = kRoundedSize / 2.0f;
  shapes.push_back({"RoundedRect", kRoundedSize, rasterize(kRoundedSize, [&](float x, float y) {
                      // Distance to a box whose corners are rounded by radius r.
                      const float r = kCornerRadius;
                      // How far the point lies beyond an inner box, 64 pixels from centre to side,
                      // that is left when the corner radius is taken off; negative within it.
                      const float qx = std::fabs(x - roundedHalf) - (roundedHalf - r);
                      const float qy = std::fabs(y - roundedHalf) - (roundedHalf - r);
                      const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
                      // At the centre both q values are -64, so the result is 64 - 0 + 64 = 128,
                      // the distance to a side. At the middle of a side it is 64 - 64 = 0. At the
                      // square corner it is 64 - 90.5, outside the shape.
                      return r - outside - std::min(std::max(qx, qy), 0.0f);
                    }), kCornerRadius, kRoundedPixelsPerUnit});
  return shapes;
}

// Sorted by name.
const std::vector<std::shared_ptr<const Sprite>>& registry() {
  static const std::vector<std::shared_ptr<const Sprite>> sprites = [] {
    std::vector<std::shared_ptr<const Sprite>> list;
    for (Shape& s : builtInShapes()) {
      // This copy must be made first, since the readable sprite below takes the pixels by move and
      // leaves the shape without them.
      list.push_back(std::make_shared<const Sprite>(s.name + " (Compressed)", s.size, s.size, false, s.alpha, s.border,
                                                    s.pixelsPerUnit));
      list.push_back(
          std::make_shared<const Sprite>(s.name, s.size, s.size, true, std::move(s.alpha), s.border, s.pixelsPerUnit));
    }
    // names() returns the list as it stands, so its order comes from here.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return list;
  }();
  return sprites;
}

}  // namespace

Sprite::Sprite(std::string name, int width, int height, bool readable, std::vector<std::uint8_t> alpha, int border,
               float pixelsPerUnit)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      readable_(readable),
      border_(border),
      pixelsPerUnit_(pixelsPerUnit),
      alpha_(std::move(alpha)) {
  // Checks alpha_ because the parameter has already been moved from. The widening cast keeps the
  // product from overflowing int.
  if (width <= 0 || height <= 0 || alpha_.size() != static_cast<std::size_t>(width) * height)
    throw std::invalid_argument("sprite \"" + name_ + "\": expected " + std::to_string(width) + " x " +
                                std::to_string(height) + " alpha values, found " + std::to_string(alpha_.size()));
  // Opposite borders may meet but not overlap: a 128-pixel sprite takes a border of up to 64.
  if (border < 0 || 2 * border > std::min(width, height))
    throw std::invalid_argument("sprite \"" + name_ + "\": a border of " + std::to_string(border) +
                                " pixels does not fit " + std::to_string(width) + " x " + std::to_string(height));
  // Written as a negation so that NaN is refused too; ImageSlices::of() divides by this value.
  if (!(pixelsPerUnit > 0))
    throw std::invalid_argument("sprite \"" + name_ + "\": pixels per unit must be above 0");
}

// Does not look at readable(); Image::passesHitTest() checks that before calling.
float Sprite::alphaAt(Vector2 uv) const {
  // At u = 1 a width of 128 gives column 128, which is clamped to 127; coordinates outside 0 to 1
  // likewise read the nearest edge pixel.
  const int x = std::clamp(static_cast<int>(std::floor(uv.x * width_)), 0, width_ - 1);
  const int y = std::clamp(static_cast<int>(std::floor(uv.y * height_)), 0, height_ - 1);
  return alpha_[static_cast<std::size_t>(y) * width_ + x] / 255.0f;
}

std::shared_ptr<const Sprite> Sprite::find(std::string_view name) {
  for (const auto& s : registry())
    if (s->name() == name) return s;
  return nullptr;
}

std::vector<std::string> Sprite::names() {
  std::vector<std::string> list;
  for (const auto& s : registry()) list.push_back(s->name());
  return list;
}

const TypeDesc& TypeDescOf<std::shared_ptr<const Sprite>>::get() { return namedAssetDesc<Sprite>(); }

}  // namespace engine
