#pragma once
// Draws the overlay UI of the loaded scenes over the logical screen, as
// gatherUi lists it: images as their sprite (a plain rectangle without one) in
// their colour, texts wrapped in their rectangle. Also draws toasts and the
// debug overlay's panel.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiPointer.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/TextureLibrary.h"
#include "platform/desktop/ToastOverlay.h"
#include "platform/desktop/UiGather.h"
#include "engine/ui/UiPointer.h"
#include "platform/desktop/VertexBatch.h"

namespace desktop {

class UiRenderer {
 public:
  UiRenderer(TextureLibrary& textures, VertexBatch& batch, FontLibrary& fonts);

  // `pixelScale`: window pixels per logical pixel, so that texts are drawn sharp.
  void draw(const engine::UiPointer& pointer, float width, float height, float pixelScale);
  void drawToast(const ToastOverlay& toasts, float width, float height, float pixelScale);
  // The full-screen card of an ad on screen: its kind and placement, a countdown and a close
  // button at the top right.
  void drawAdCard(const std::string& title, const std::string& placement, int secondsLeft, float width, float height,
                  float pixelScale);
  // Lines of small text on a dark panel at the top left of a window of this many pixels.
  void drawPanel(const std::vector<std::string>& lines, float windowWidth, float windowHeight);
  // Images and texts drawn in the last frame.
  int elementCount() const { return elements_; }

 private:
  // A text in a rectangle of `size` units whose corners (bottom-left, top-left, top-right,
  // bottom-right) are given; `pixelsPerUnit` sets the raster size.
  void drawText(const std::string& text, const UiTextStyle& style, const engine::Vector3 corners[4], engine::Vector2 size,
                float pixelsPerUnit);

  // A sprite (a plain rectangle without one) over the corners, nine-sliced when slices are given.
  void drawSprite(const std::shared_ptr<const engine::Sprite>& sprite, const std::optional<engine::ImageSlices>& slices,
                  const engine::Vector3 corners[4], engine::Vector2 size, engine::Color color);

  TextureLibrary& textures_;
  VertexBatch& batch_;
  FontLibrary& fonts_;
  int elements_ = 0;
};

}  // namespace desktop
