/*
 * Lays out text by fetching a glyph for each character, which on first use is drawn through
 * SDL_ttf, cropped and packed as alpha into the atlas. layout() resolves the font name to a face,
 * sets glyphs along a pen, moves the tail of an overfull line down, and turns the result into
 * quads. Fonts are cached by face and size, glyphs by a key that also holds the character. A full
 * atlas is emptied together with the glyph cache, because cached regions would otherwise point at
 * pixels that are gone.
 */
#include "platform/desktop/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"

namespace desktop {

namespace {

struct FaceFile {
  const char* name;
  const char* file;  // under the font folder
};

// The last entry is the fallback for characters the chosen font lacks.
constexpr FaceFile kFaces[] = {
    {"DejaVu Sans", "dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans Bold", "dejavu/DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Mono", "dejavu/DejaVuSansMono.ttf"},
    {"WenQuanYi Micro Hei", "wqy/wqy-microhei.ttc"},
};
constexpr int kFaceCount = static_cast<int>(std::size(kFaces));
constexpr int kFallbackFace = kFaceCount - 1;
// One past the table, so it names no entry: font() returns null for it, yet it has its own value
// in the glyph key.
constexpr int kPlaceholderFace = kFaceCount;  // glyphs of no font: boxes

std::string fontFolder() {
  const char* folder = std::getenv("ZURO_FONT_DIR");
  // An empty variable counts as unset.
  return folder && *folder ? folder : "/usr/share/fonts/truetype";
}

// The next character of UTF-8 text; U+FFFD for a malformed sequence.
char32_t nextCharacter(std::string_view text, std::size_t& at) {
  const auto first = static_cast<unsigned char>(text[at++]);
  if (first < 0x80) return first;
  // The lead byte tells how many continuation bytes follow. A stray continuation byte gives -1 and
  // is consumed alone, so each call advances by at least one byte.
  int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead byte's payload bits: for C3 A9, extra is 1, the mask is 1F and c starts as 3;
  // the next byte adds 29, giving E9.
  char32_t c = first & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks the sequence is not consumed, so it can start the next character.
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return c;
}

// Chinese, Japanese and Korean text breaks between any two characters.
bool breaksAnywhere(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }

// A glyph sits by the ascent of the text's own font, so the key names both faces.
std::uint64_t glyphKey(int primaryFace, int face, int size, char32_t c) {
  // The fields must not overlap: the size has 16 bits, enough because layout() clamps it to 512,
  // and the character has the low 32.
  return (static_cast<std::uint64_t>(primaryFace) << 56) | (static_cast<std::uint64_t>(face) << 48) |
         (static_cast<std::uint64_t>(size) << 32) | c;
}

}  // namespace

FontLibrary::FontLibrary(GlyphAtlas& atlas) : atlas_(atlas), reportedFaces_(kFaceCount, false) {
  ready_ = TTF_Init() == 0;
  if (!ready_) engine::Log::error(std::string("cannot start the font renderer: ") + TTF_GetError() + "; texts show as boxes");
}

FontLibrary::~FontLibrary() {
  // Fonts have to be closed before TTF_Quit shuts their library down; null entries are faces that
  // failed to open.
  for (const auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ready_) TTF_Quit();
}

int FontLibrary::faceIndex(const std::string& fontName) {
  for (int i = 0; i < kFaceCount; ++i)
    if (fontName == kFaces[i].name) return i;
  if (std::find(reportedNames_.begin(), reportedNames_.end(), fontName) == reportedNames_.end()) {
    reportedNames_.push_back(fontName);
    std::string known;
    for (const FaceFile& f : kFaces) known += std::string(known.empty() ? "" : ", ") + f.name;
    engine::Log::error("unknown font \"" + fontName + "\" (known fonts: " + known + "); using " + kDefaultFont);
  }
  // Entry 0 of the table has to stay the font that kDefaultFont names, since the message above
  // announces that one.
  return 0;
}

TTF_Font* FontLibrary::font(int face, int pixelSize) {
  if (!ready_ || face >= kFaceCount) return nullptr;
  auto found = fonts_.find({face, pixelSize});
  if (found != fonts_.end()) return found->second;
  const std::string path = fontFolder() + "/" + kFaces[face].file;
  TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
  if (!opened && !reportedFaces_[face]) {
    reportedFaces_[face] = true;
    engine::Log::error(std::string("cannot open the font \"") + kFaces[face].name + "\" at " + path + ": " +
                       TTF_GetError() + (face == kFallbackFace ? "; characters other fonts lack show as boxes" : ""));
  }
  // A failure is stored as null too, so the file is not tried again at this size; the per-face
  // flag keeps other sizes from repeating the error.
  fonts_[{face, pixelSize}] = opened;
  return opened;
}

FontLibrary::Glyph FontLibrary::rasterize(TTF_Font* f, int pixelSize, char32_t c, float lineAscent) {
  Glyph g;
  if (!f) {
    // A box a little narrower than the font size.
    g.advance = std::round(pixelSize * 0.6f);
    g.left = std::round(pixelSize * 0.08f);
    g.width = g.advance - 2 * g.left;
    // At size 20 without a primary font, lineAscent is 16, so the box runs from 2 to 16 and stands
    // on the baseline.
    g.top = std::round(lineAscent - pixelSize * 0.7f);
    g.height = std::round(pixelSize * 0.7f);
    g.region = atlas_.solid();
    g.visible = c != ' ';
    return g;
  }
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  TTF_GlyphMetrics32(f, c, &minX, &maxX, &minY, &maxY, &advance);
  g.advance = static_cast<float>(advance);
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255});
  if (!rendered) return g;
  // The fixed format puts alpha in the top byte of each 32-bit pixel, which the shifts by 24 below
  // rely on.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return g;
  // Crop to the pixels that show, keeping where they sit.
  const auto* pixels = static_cast<const std::uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  // The bounds start inverted: a glyph without visible pixels, such as a space, leaves x1 below x0
  // and keeps only its advance.
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (pixels[y * pitch + x] >> 24) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 >= x0) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y) * w + x] = pixels[(y0 + y) * pitch + x0 + x] >> 24;
    std::optional<AtlasRegion> region = atlas_.place(w, h, alpha.data());
    if (!region) {
      engine::Log::info("the glyph atlas is full; starting it again");
      atlas_.clear();
      glyphs_.clear();
      region = atlas_.place(w, h, alpha.data());
    }
    // If the second attempt fails as well, the glyph stays invisible but still moves the pen.
    if (region) {
      // The rendered picture starts at the pen (or at the glyph's left edge when it reaches behind the pen)
      // and at the font's ascent above the baseline.
      g.region = *region;
      g.left = static_cast<float>(std::min(minX, 0) + x0);
      // With a line ascent of 19, a fallback ascent of 17 and y0 = 4, top is 6: the shift of 2
      // brings both faces to one baseline.
      g.top = lineAscent - static_cast<float>(TTF_FontAscent(f)) + static_cast<float>(y0);
      g.width = static_cast<float>(w);
      g.height = static_cast<float>(h);
      g.visible = true;
    }
  }
  SDL_FreeSurface(surface);
  return g;
}

const FontLibrary::Glyph& FontLibrary::glyph(int pixelSize, char32_t c, int primaryFace) {
  TTF_Font* primary = font(primaryFace, pixelSize);
  int face = primaryFace;
  if (!primary || !TTF_GlyphIsProvided32(primary, c)) {
    TTF_Font* fallback = font(kFallbackFace, pixelSize);
    // When neither face has the character, an opened primary keeps it; the placeholder is only for
    // a primary that could not be opened.
    if (fallback && TTF_GlyphIsProvided32(fallback, c)) face = kFallbackFace;
    else if (!primary) face = kPlaceholderFace;
  }
  const std::uint64_t key = glyphKey(primaryFace, face, pixelSize, c);
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  // Lines are as tall as the chosen font's; every face sits on its baseline.
  const float lineAscent = primary ? static_cast<float>(TTF_FontAscent(primary)) : std::round(pixelSize * 0.8f);
  Glyph g = rasterize(face == kPlaceholderFace ? nullptr : font(face, pixelSize), pixelSize, c, lineAscent);
  // The reference holds until the atlas next starts again, so callers copy the glyph before asking
  // for another.
  return glyphs_.emplace(key, g).first->second;
}

TextBlock FontLibrary::layout(const std::string& fontName, int pixelSize, std::string_view text, float maxWidth) {
  TextBlock block;
  pixelSize = std::clamp(pixelSize, 1, 512);
  const int face = faceIndex(fontName);
  TTF_Font* primary = font(face, pixelSize);
  block.lineHeight = primary ? static_cast<float>(TTF_FontLineSkip(primary)) : std::round(pixelSize * 1.17f);

  struct Placed {
    float pen;
    Glyph glyph;  // a copy: a full atlas starts again and forgets its glyphs
    bool space;
    int line;
  };
  constexpr std::size_t kNoBreak = SIZE_MAX;
  std::vector<Placed> placed;
  int line = 0;
  float pen = 0;
  std::size_t lineStart = 0;
  std::size_t breakAt = kNoBreak;  // where the next line would start, should this one overflow
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = nextCharacter(text, at);
    if (c == '\r') continue;
    if (c == '\n') {
      ++line, pen = 0, lineStart = placed.size(), breakAt = kNoBreak;
      continue;
    }
    const Glyph g = glyph(pixelSize, c, face);
    const bool space = c == ' ' || c == '\t';
    // Spaces may hang over the edge, and a line keeps at least one glyph, so a character wider
    // than maxWidth still gets placed.
    if (maxWidth > 0 && !space && pen + g.advance > maxWidth && placed.size() > lineStart) {
      // With maxWidth 50 and advances of 10, "abc def" overflows at e: breakAt is 4, so d moves
      // from pen 40 to 0 on the next line and e follows at 10. Without a break point nothing
      // moves, and the new character starts the line.
      const std::size_t from = breakAt != kNoBreak && breakAt > lineStart ? breakAt : placed.size();
      const float offset = from < placed.size() ? placed[from].pen : pen;
      ++line;
      for (std::size_t i = from; i < placed.size(); ++i) placed[i].pen -= offset, placed[i].line = line;
      pen -= offset;
      lineStart = from;
      breakAt = kNoBreak;
    }
    // Such a character may be parted from its neighbours on both sides, hence a mark before it and
    // another after it.
    if (breaksAnywhere(c)) breakAt = placed.size();
    placed.push_back({pen, g, space, line});
    pen += g.advance;
    if (space || breaksAnywhere(c)) breakAt = placed.size();
  }

  // Empty text still counts as one line of width 0.
  block.lineWidths.assign(static_cast<std::size_t>(line) + 1, 0.0f);
  for (const Placed& p : placed) {
    // Trailing spaces add no width; inner ones count through the pen of the glyph after them.
    if (p.space) continue;
    block.lineWidths[p.line] = std::max(block.lineWidths[p.line], p.pen + p.glyph.advance);
    if (!p.glyph.visible) continue;
    GlyphQuad q;
    q.left = p.pen + p.glyph.left;
    q.right = q.left + p.glyph.width;
    q.top = static_cast<float>(p.line) * block.lineHeight + p.glyph.top;
    q.bottom = q.top + p.glyph.height;
    q.region = p.glyph.region;
    q.line = p.line;
    block.glyphs.push_back(q);
  }
  return block;
}

}  // namespace desktop
