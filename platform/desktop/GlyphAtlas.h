#pragma once
// One alpha texture that holds the rasterised glyphs of every font and size,
// packed in shelves. Its corner keeps a small solid block, for placeholder
// boxes and plain rectangles drawn with the same texture.
#include <epoxy/gl.h>

#include <cstdint>
#include <optional>

#include "engine/math/Vector2.h"

namespace desktop {

struct AtlasRegion {
  engine::Vector2 uv0;  // bottom left
  engine::Vector2 uv1;  // top right
};

class GlyphAtlas {
 public:
  static constexpr int kSize = 2048;

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  GLuint texture() const { return texture_; }
  // Stores a picture of `width` x `height` alpha values, rows from the top;
  // nullopt when the atlas is full.
  std::optional<AtlasRegion> place(int width, int height, const std::uint8_t* alphaRowsFromTop);
  // Forgets every glyph (the solid block stays).
  void clear();
  AtlasRegion solid() const;

 private:
  GLuint texture_ = 0;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
};

}  // namespace desktop
