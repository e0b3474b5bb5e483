#pragma once
// A UI image: a sprite tinted by the colour. With an alpha hit-test threshold
// above 0, only the sprite's pixels of at least that alpha are hit. A sprite with
// a border is nine-sliced: its border keeps its size on screen (times sliceScale,
// shrunk to fit a rectangle too small for it) and only the middle stretches.
#include <memory>
#include <optional>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// Where a nine-sliced image's rectangle meets its sprite: the cut lines in units of the
// rectangle from its bottom-left corner, and the sprite coordinates at each.
struct ImageSlices {
  float x[4], u[4];
  float y[4], v[4];
  // The sprite coordinates under a point of the rectangle (units from its bottom-left corner).
  Vector2 uvAt(Vector2 local) const;
  // The slices of a sprite with a border over a rectangle of `size`, its border drawn `scale`
  // times its own size; none when the sprite has no border and stretches whole.
  static std::optional<ImageSlices> of(const Sprite& sprite, float scale, Vector2 size);
};

class Image : public Graphic {
  ZURO_COMPONENT(Image)

 public:
  std::shared_ptr<const Sprite> sprite;  // none: a plain rectangle of alpha 1
  float sliceScale = 1;                  // size of the sprite's border on screen, as a multiple

  // The nine slices over a rectangle of this size; none when the sprite stretches whole.
  std::optional<ImageSlices> slices(Vector2 size) const;

  float alphaHitTestMinimumThreshold() const { return alphaHitTestMinimumThreshold_; }
  // Throws UiError, keeping the old value, when the value is above 0 and the
  // sprite's pixels are not readable.
  void setAlphaHitTestMinimumThreshold(float threshold);

  // Inside the rectangle and, with a threshold above 0, on a pixel of at least
  // that alpha. An unreadable sprite (set after the threshold, or authored so)
  // cannot be tested: its whole rectangle counts, with one error line.
  bool passesHitTest(Vector2 screenPoint) const override;

 private:
  float alphaHitTestMinimumThreshold_ = 0;
  mutable bool reportedUnreadable_ = false;
};

}  // namespace engine
