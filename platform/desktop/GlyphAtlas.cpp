/*
 * Packs glyph pictures into one texture from left to right on shelves that stack upwards from the
 * bottom. The three shelf fields are the whole packing state: place() advances them and clear()
 * resets them, so single glyphs cannot be removed. Regions returned before a clear() no longer
 * show their glyphs and have to be placed again.
 */
#include "platform/desktop/GlyphAtlas.h"

#include <algorithm>
#include <vector>

namespace desktop {

namespace {
constexpr int kSolid = 4;    // pixels of the solid block in the bottom-left corner
constexpr int kPadding = 1;  // empty pixels around each glyph, so that filtering never reaches a neighbour
}  // namespace

GlyphAtlas::GlyphAtlas() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<std::uint8_t> empty(static_cast<std::size_t>(kSize) * kSize, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
  // The texture stores one channel. Shaders read it as white with that channel as alpha, so a
  // vertex colour can tint it directly.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  clear();
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

void GlyphAtlas::clear() {
  std::vector<std::uint8_t> empty(static_cast<std::size_t>(kSize) * kSize, 0);
  for (int y = 0; y < kSolid; ++y)
    for (int x = 0; x < kSolid; ++x) empty[static_cast<std::size_t>(y) * kSize + x] = 255;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, empty.data());
  // The first shelf begins beside the solid block, at x = 4 + 1 = 5, and is already as tall as the
  // block, so the next shelf starts above it.
  shelfX_ = kSolid + kPadding;
  shelfY_ = 0;
  shelfHeight_ = kSolid;
}

AtlasRegion GlyphAtlas::solid() const {
  // The middle of the block, away from its filtered edge.
  const float centre = (kSolid / 2.0f) / kSize;
  // Both corners are the same point, so a quad of whatever size samples the one solid spot.
  return {{centre, centre}, {centre, centre}};
}

std::optional<AtlasRegion> GlyphAtlas::place(int width, int height, const std::uint8_t* alphaRowsFromTop) {
  if (width <= 0 || height <= 0 || width + kPadding > kSize || height + kPadding > kSize) return std::nullopt;
  // With shelfX_ at 2000, a glyph 60 wide would need 2061 of 2048 pixels, so it opens a new shelf
  // above the tallest glyph of the current one.
  if (shelfX_ + width + kPadding > kSize) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + kPadding > kSize) return std::nullopt;
  // Texture rows run from the bottom: flip the picture as it goes in.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[static_cast<std::size_t>(height - 1 - y) * width + x] = alphaRowsFromTop[static_cast<std::size_t>(y) * width + x];
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, width, height, GL_RED, GL_UNSIGNED_BYTE, rows.data());
  // Texture coordinates cover the glyph without its padding.
  const AtlasRegion region{{static_cast<float>(shelfX_) / kSize, static_cast<float>(shelfY_) / kSize},
                           {static_cast<float>(shelfX_ + width) / kSize, static_cast<float>(shelfY_ + height) / kSize}};
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
  return region;
}

}  // namespace desktop
