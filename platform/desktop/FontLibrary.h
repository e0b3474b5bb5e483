#pragma once
// Fonts by name and the layout of UTF-8 text into glyph quads of the glyph
// atlas. Known fonts: "DejaVu Sans" (the default), "DejaVu Sans Bold",
// "DejaVu Sans Mono"; a character the font lacks comes from WenQuanYi Micro
// Hei, so that Chinese texts show. Font files are looked up under
// $ZURO_FONT_DIR (default /usr/share/fonts/truetype). A font that cannot be
// opened, or an unknown name, is one error line; characters no font can draw
// show as boxes.
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/GlyphAtlas.h"

namespace desktop {

// One character's place in a laid-out text: pixels from the block's top left, y downward.
struct GlyphQuad {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  AtlasRegion region;
  int line = 0;
};

struct TextBlock {
  std::vector<GlyphQuad> glyphs;  // the characters that draw something
  std::vector<float> lineWidths;  // without trailing spaces
  float lineHeight = 0;
  float height() const { return lineHeight * static_cast<float>(lineWidths.size()); }
};

class FontLibrary {
 public:
  static constexpr const char* kDefaultFont = "DejaVu Sans";

  explicit FontLibrary(GlyphAtlas& atlas);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Lines break at '\n' and, with maxWidth above 0, between words (anywhere
  // between Chinese characters) to keep within maxWidth pixels.
  TextBlock layout(const std::string& fontName, int pixelSize, std::string_view text, float maxWidth);
  GLuint texture() const { return atlas_.texture(); }

 private:
  struct Glyph {
    AtlasRegion region;
    float left = 0;  // from the pen
    float top = 0;   // from the line's top
    float width = 0;
    float height = 0;
    float advance = 0;
    bool visible = false;
  };

  int faceIndex(const std::string& fontName);
  TTF_Font* font(int face, int pixelSize);
  const Glyph& glyph(int pixelSize, char32_t character, int primaryFace);
  Glyph rasterize(TTF_Font* font, int pixelSize, char32_t character, float lineAscent);

  GlyphAtlas& atlas_;
  bool ready_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;  // (face, pixel size); nullptr: cannot be opened
  std::map<std::uint64_t, Glyph> glyphs_;
  std::vector<bool> reportedFaces_;
  std::vector<std::string> reportedNames_;
};

}  // namespace desktop
