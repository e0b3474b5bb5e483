/*
 * Decides which points of an image are hit and how a nine-sliced sprite is laid over its
 * rectangle. A hit test takes the screen point to the rectangle, then to sprite coordinates, by
 * way of the slices when the sprite has a border, and last to the sprite's alpha.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiError.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Image)

void Image::describe(TypeBuilder<Image>& t) {
  t.base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("sliceScale", &Image::sliceScale)
      .atLeast(0)
      .field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold_);
}

namespace {

// Maps a coordinate along one axis through its three slices.
float throughSlices(float at, const float position[4], const float texture[4]) {
  // With positions 0, 10, 90, 100 and texture 0, 0.25, 0.75, 1, a coordinate of 30 passes the
  // first slice and lies a quarter into the middle one, giving 0.375.
  for (int i = 0; i < 3; ++i) {
    // The last slice is never skipped, so a coordinate beyond the end clamps to the end of the
    // texture.
    if (at > position[i + 1] && i < 2) continue;
    const float span = position[i + 1] - position[i];
    const float t = span > 0 ? (at - position[i]) / span : 0;
    return texture[i] + std::clamp(t, 0.0f, 1.0f) * (texture[i + 1] - texture[i]);
  }
  return texture[3];
}

}  // namespace

Vector2 ImageSlices::uvAt(Vector2 local) const { return {throughSlices(local.x, x, u), throughSlices(local.y, y, v)}; }

std::optional<ImageSlices> ImageSlices::of(const Sprite& sprite, float scale, Vector2 size) {
  if (sprite.border() == 0) return std::nullopt;
  const float wanted = sprite.border() / sprite.pixelsPerUnit() * scale;
  // A 64-pixel border at 2 pixels per unit and scale 1 wants 32 units; a 100 by 40 rectangle
  // allows only 20, where the two borders meet and the middle slice has no height.
  const float border = std::clamp(wanted, 0.0f, std::max(0.0f, std::min(size.x, size.y) / 2));
  const float u = static_cast<float>(sprite.border()) / sprite.width();
  const float v = static_cast<float>(sprite.border()) / sprite.height();
  return ImageSlices{{0, border, size.x - border, size.x}, {0, u, 1 - u, 1},
                     {0, border, size.y - border, size.y}, {0, v, 1 - v, 1}};
}

std::optional<ImageSlices> Image::slices(Vector2 size) const {
  return sprite ? ImageSlices::of(*sprite, sliceScale, size) : std::nullopt;
}

void Image::setAlphaHitTestMinimumThreshold(float threshold) {
  if (threshold > 0 && sprite && !sprite->readable())
    throw UiError("the texture of sprite \"" + sprite->name() + "\" on \"" + sceneObject().path() +
                  "\" is not readable: an alpha hit-test threshold needs its pixels");
  alphaHitTestMinimumThreshold_ = threshold;
}

bool Image::passesHitTest(Vector2 screenPoint) const {
  const RectTransform* rect = rectTransform();
  if (!rect || !rect->contains(screenPoint)) return false;
  if (alphaHitTestMinimumThreshold_ <= 0) return true;
  if (!sprite) return 1.0f >= alphaHitTestMinimumThreshold_;
  if (!sprite->readable()) {
    // The flag is never cleared, so an image reports once even if its sprite changes later.
    if (!reportedUnreadable_) {
      reportedUnreadable_ = true;
      Log::error("the texture of sprite \"" + sprite->name() + "\" on \"" + sceneObject().path() +
                 "\" is not readable: its alpha hit-test threshold is ignored");
    }
    return true;
  }
  Vector2 uv = rect->toUv(screenPoint);
  // Slices are cut in rectangle units, so the 0 to 1 coordinates are scaled by the size first.
  if (const std::optional<ImageSlices> cut = slices(rect->size)) uv = cut->uvAt({uv.x * rect->size.x, uv.y * rect->size.y});
  return sprite->alphaAt(uv) >= alphaHitTestMinimumThreshold_;
}

}  // namespace engine
