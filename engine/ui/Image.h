#pragma once
// A UI image: a sprite tinted by the colour. With an alpha hit-test threshold
// above 0, only the sprite's pixels of at least that alpha are hit.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
  ZURO_COMPONENT(Image)

 public:
  std::shared_ptr<const Sprite> sprite;  // none: a plain rectangle of alpha 1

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
