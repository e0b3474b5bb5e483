/*
 * Turns the gathered UI, toasts, the ad card and the debug panel into quads in a shared
 * VertexBatch. Each drawing method sets blending and the screen transform, queues its quads from
 * back to front and ends with a flush, so nothing of its own stays pending. drawSprite and
 * drawText work in the rectangle's own units and map them through its corners, so rotated and
 * scaled rectangles need no special case.
 */
#include "platform/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace desktop {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

UiRenderer::UiRenderer(TextureLibrary& textures, VertexBatch& batch, FontLibrary& fonts)
    : textures_(textures), batch_(batch), fonts_(fonts) {}

void UiRenderer::drawText(const std::string& text, const UiTextStyle& style, const Vector3 corners[4], Vector2 size,
                          float pixelsPerUnit) {
  // Rejecting sizes that are not positive also protects the divisions below.
  if (text.empty() || pixelsPerUnit <= 0 || size.x <= 0 || size.y <= 0) return;
  // Font size 40 at 1.5 pixels per unit gives a 60 pixel raster. The layout comes back in those
  // pixels, so its measures are divided by pixelsPerUnit before they are placed.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize * pixelsPerUnit)));
  // Half a pixel of slack: a text that just fits stays on one line.
  const TextBlock block = fonts_.layout(style.font, pixelSize, text, size.x * pixelsPerUnit + 0.5f);
  // Units of the rectangle: x from its left edge, y from its bottom edge.
  const Vector3 origin = corners[0];
  // The steps on screen for one unit along the bottom edge and one unit up the left edge.
  const Vector3 across = (corners[3] - corners[0]) / size.x;
  const Vector3 upward = (corners[1] - corners[0]) / size.y;
  auto at = [&](float x, float y) { return origin + across * x + upward * y; };
  // Free height above the text: a rectangle 100 high with a block of 40 pixels at 2 pixels per
  // unit leaves 80, and middle alignment puts 40 of it on top. A block that is too tall gives a
  // negative value and sticks out.
  const float blockTop = (size.y - block.height() / pixelsPerUnit) * style.vertical;
  batch_.setTexture(fonts_.texture());
  for (const GlyphQuad& q : block.glyphs) {
    // Uses each line's own width, so the lines of a centred text are centred one by one.
    const float lineLeft = (size.x - block.lineWidths[q.line] / pixelsPerUnit) * style.horizontal;
    const float x0 = lineLeft + q.left / pixelsPerUnit, x1 = lineLeft + q.right / pixelsPerUnit;
    // Glyph offsets grow downward from the block's top while y grows upward. With height 100,
    // blockTop 40 and q.top 10 at 2 pixels per unit, y1 is 100 - 40 - 5 = 55.
    const float y1 = size.y - blockTop - q.top / pixelsPerUnit, y0 = size.y - blockTop - q.bottom / pixelsPerUnit;
    const Vector3 glyph[4] = {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
    batch_.quad(glyph, q.region.uv0, q.region.uv1, style.color);
  }
}

void UiRenderer::drawSprite(const std::shared_ptr<const engine::Sprite>& sprite, const std::optional<engine::ImageSlices>& slices,
                            const Vector3 corners[4], Vector2 size, Color color) {
  batch_.setTexture(sprite ? textures_.sprite(sprite) : textures_.white());
  // Without slices, or without a positive size to divide by, the whole picture is stretched over
  // the corners.
  if (!slices || size.x <= 0 || size.y <= 0) {
    batch_.quad(corners, {0, 0}, {1, 1}, color);
    return;
  }
  const Vector3 across = (corners[3] - corners[0]) / size.x;
  const Vector3 upward = (corners[1] - corners[0]) / size.y;
  auto at = [&](float x, float y) { return corners[0] + across * x + upward * y; };
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // Four cut lines on each axis bound three cells; the middle column runs from x[1] to x[2].
      const float x0 = slices->x[column], x1 = slices->x[column + 1];
      const float y0 = slices->y[row], y1 = slices->y[row + 1];
      // A border of no width, or a centre squeezed away, leaves an empty or reversed cell that
      // must not be drawn.
      if (x1 <= x0 || y1 <= y0) continue;
      const Vector3 piece[4] = {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
      batch_.quad(piece, {slices->u[column], slices->v[row]}, {slices->u[column + 1], slices->v[row + 1]}, color);
    }
}

void UiRenderer::draw(const engine::UiPointer& pointer, float width, float height, float pixelScale) {
  const std::vector<UiElement> elements = gatherUi(pointer, pixelScale);
  elements_ = static_cast<int>(elements.size());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Order alone decides what is in front, so a depth test could hide later elements; culling could
  // drop a mirrored rectangle, whose corners wind the other way.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  batch_.setTransform(Matrix4::screen(width, height));
  for (const UiElement& e : elements) {
    if (e.image) {
      drawSprite(e.image->sprite, e.image->slices(e.size), e.corners, e.size, e.color);
    } else {
      // gatherUi sets either the image or the text of an element, so a null image means the text
      // is there.
      drawText(e.text->text, e.style, e.corners, e.size, e.pixelsPerUnit);
    }
  }
  batch_.flush();
}

void UiRenderer::drawToast(const ToastOverlay& toasts, float width, float height, float pixelScale) {
  const std::string& message = toasts.current();
  if (message.empty()) return;
  constexpr int kFontSize = 40;
  const float opacity = toasts.opacity();
  const float maxWidth = width * 0.8f;
  // The wrap width is scaled along with the font, since the layout works in window pixels; the
  // results are divided back to logical units below.
  const TextBlock block = fonts_.layout(FontLibrary::kDefaultFont, std::max(1, static_cast<int>(std::lround(kFontSize * pixelScale))),
                                        message, maxWidth * pixelScale);
  float textWidth = 0;
  for (float w : block.lineWidths) textWidth = std::max(textWidth, w / pixelScale);
  // Padding is one font size on the left and right and half of one above and below: a text of 300
  // by 50 gets a box of 380 by 90.
  const Vector2 size{textWidth + 2 * kFontSize, block.height() / pixelScale + kFontSize};
  const Vector2 centre{width * 0.5f, height * 0.12f};
  const Vector3 corners[4] = {{centre.x - size.x / 2, centre.y - size.y / 2, 0}, {centre.x - size.x / 2, centre.y + size.y / 2, 0},
                              {centre.x + size.x / 2, centre.y + size.y / 2, 0}, {centre.x + size.x / 2, centre.y - size.y / 2, 0}};
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  batch_.setTransform(Matrix4::screen(width, height));
  const std::shared_ptr<const engine::Sprite> rounded = engine::Sprite::find("RoundedRect");
  // Slices are computed from the sprite, so they exist only when it was found; otherwise
  // drawSprite falls back to a plain rectangle.
  drawSprite(rounded, rounded ? engine::ImageSlices::of(*rounded, 1, size) : std::nullopt, corners, size,
             Color(0.1f, 0.1f, 0.1f, 0.8f * opacity));
  // Carries the same opacity as the box, so both fade together.
  drawText(message, {FontLibrary::kDefaultFont, kFontSize, 0.5f, 0.5f, Color(1, 1, 1, opacity)}, corners, size, pixelScale);
  batch_.flush();
}

void UiRenderer::drawAdCard(const std::string& title, const std::string& placement, int secondsLeft, float width,
                            float height, float pixelScale) {
  // Fills the corners in the order that VertexBatch::quad and drawText expect.
  auto box = [](float left, float bottom, float right, float top, Vector3 (&out)[4]) {
    out[0] = {left, bottom, 0};
    out[1] = {left, top, 0};
    out[2] = {right, top, 0};
    out[3] = {right, bottom, 0};
  };
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  batch_.setTransform(Matrix4::screen(width, height));
  batch_.setTexture(textures_.white());
  Vector3 screen[4], card[4], close[4];
  box(0, 0, width, height, screen);
  batch_.quad(screen, {0, 0}, {1, 1}, Color(0.05f, 0.05f, 0.08f, 0.96f));
  box(width * 0.1f, height * 0.35f, width * 0.9f, height * 0.65f, card);
  batch_.quad(card, {0, 0}, {1, 1}, Color(0.95f, 0.75f, 0.2f, 1));
  // The close box is square, its side taken from the width alone: 180 on a screen 1000 wide.
  const float button = width * 0.18f;
  box(width - button, height - button, width, height, close);
  batch_.quad(close, {0, 0}, {1, 1}, Color(0.3f, 0.3f, 0.3f, 1));
  const Color dark(0.1f, 0.1f, 0.1f, 1), light(1, 1, 1, 1);
  // The size passed here must match the card's corners: 0.9 - 0.1 of the width and 0.65 - 0.35 of
  // the height. If one changes alone, the text is stretched.
  drawText("AD  " + title + "\n" + placement, {FontLibrary::kDefaultFont, 64, 0.5f, 0.5f, dark}, card,
           {width * 0.8f, height * 0.3f}, pixelScale);
  drawText("X\n" + std::to_string(secondsLeft) + " s", {FontLibrary::kDefaultFont, 48, 0.5f, 0.5f, light}, close,
           {button, button}, pixelScale);
  batch_.flush();
}

void UiRenderer::drawPanel(const std::vector<std::string>& lines, float windowWidth, float windowHeight) {
  if (lines.empty()) return;
  constexpr int kFontSize = 13;
  constexpr float kMargin = 6;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const TextBlock block = fonts_.layout("DejaVu Sans Mono", kFontSize, text, 0);
  float width = 0;
  for (float w : block.lineWidths) width = std::max(width, w);
  const Vector2 size{width + 2 * kMargin, block.height() + 2 * kMargin};
  // y grows upward, so the panel hangs from windowHeight at the top left.
  const Vector3 panel[4] = {{0, windowHeight - size.y, 0}, {0, windowHeight, 0}, {size.x, windowHeight, 0}, {size.x, windowHeight - size.y, 0}};
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  batch_.setTransform(Matrix4::screen(windowWidth, windowHeight));
  batch_.setTexture(textures_.white());
  batch_.quad(panel, {0, 0}, {1, 1}, Color(0, 0, 0, 0.7f));
  const Vector3 inner[4] = {{kMargin, windowHeight - size.y + kMargin, 0}, {kMargin, windowHeight - kMargin, 0},
                            {size.x - kMargin, windowHeight - kMargin, 0}, {size.x - kMargin, windowHeight - size.y + kMargin, 0}};
  // This rectangle is exactly as wide as the longest line, so the half pixel of slack in drawText
  // matters here. Units are window pixels, hence the scale of 1.
  drawText(text, {"DejaVu Sans Mono", kFontSize, 0, 0, Color(0.9f, 1, 0.9f, 1)}, inner, {width, block.height()}, 1);
  batch_.flush();
}

}  // namespace desktop
