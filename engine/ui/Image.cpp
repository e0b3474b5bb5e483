#include "engine/ui/Image.h"

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiError.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Image)

void Image::describe(TypeBuilder<Image>& t) {
  t.base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold_);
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
    if (!reportedUnreadable_) {
      reportedUnreadable_ = true;
      Log::error("the texture of sprite \"" + sprite->name() + "\" on \"" + sceneObject().path() +
                 "\" is not readable: its alpha hit-test threshold is ignored");
    }
    return true;
  }
  return sprite->alphaAt(rect->toUv(screenPoint)) >= alphaHitTestMinimumThreshold_;
}

}  // namespace engine
