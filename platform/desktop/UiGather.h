#pragma once
// What one frame of the overlay UI draws, gathered from the loaded scenes without
// any OpenGL call: the images and texts of the active canvases in the order the
// UI raycaster sees them (canvases by sorting order, then depth first, parents
// before children), each with its corners on the logical screen and its colour,
// a button's own image tinted by the button's state. UiRenderer submits it.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UiPointer.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace desktop {

struct UiTextStyle {
  std::string font;
  int fontSize;
  float horizontal;  // 0 left, 0.5 centre, 1 right
  float vertical;    // 0 top, 0.5 middle, 1 bottom
  engine::Color color;
};

// An image or a text, in drawing order.
struct UiElement {
  const engine::Image* image = nullptr;  // drawn as its sprite, or a plain rectangle without one
  const engine::Text* text = nullptr;
  engine::Vector3 corners[4];  // bottom-left, top-left, top-right, bottom-right
  engine::Color color;         // an image's, tinted
  UiTextStyle style;           // a text's
  engine::Vector2 size;        // of the rectangle, in its own units
  float pixelsPerUnit = 1;     // a text's raster size
};

// `pixelScale`: window pixels per logical pixel, so that texts are raster sharp.
std::vector<UiElement> gatherUi(const engine::UiPointer& pointer, float pixelScale);

}  // namespace desktop
