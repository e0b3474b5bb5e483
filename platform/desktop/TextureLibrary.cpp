/*
 * Creates and owns the GL textures used for drawing: generated patterns found by name, and sprite
 * masks uploaded on first use and then cached. Callers get plain handles that stay valid while the
 * library lives. Construction, lookup of new sprites and destruction need a current GL context.
 */
#include "platform/desktop/TextureLibrary.h"

#include <cstdint>
#include <vector>

#include "engine/base/Log.h"

namespace desktop {

namespace {

// An RGBA picture of two-coloured squares.
GLuint makeChecker(int size, int cells, std::uint32_t light, std::uint32_t dark, bool smooth) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  // For size 256 and 8 cells a cell is 32 pixels, so pixel (40, 10) falls in cell (1, 0), an odd
  // sum, and is dark. More cells than pixels would make this 0 and the division below invalid.
  const int cell = size / cells;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels[static_cast<std::size_t>(y) * size + x] = ((x / cell + y / cell) % 2) ? dark : light;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The minifying filters below read mipmaps; without them the texture would be incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return texture;
}

// Bytes in memory order R, G, B, A.
constexpr std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Red sits in the lowest byte, which comes first in memory on little-endian machines. Alpha is
  // always 255.
  return r | (g << 8) | (b << 16) | (0xffu << 24);
}

}  // namespace

TextureLibrary::TextureLibrary() {
  white_ = makeChecker(4, 1, rgba(255, 255, 255), rgba(255, 255, 255), false);
  placeholder_ = makeChecker(16, 2, rgba(255, 0, 255), rgba(0, 0, 0), false);
  // engine::Material::textureNames() lists these names for scene loading.
  named_["Checker"] = makeChecker(256, 8, rgba(220, 220, 220), rgba(140, 140, 140), true);
}

TextureLibrary::~TextureLibrary() {
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &placeholder_);
  for (const auto& [name, texture] : named_) glDeleteTextures(1, &texture);
  for (const auto& [key, entry] : sprites_) glDeleteTextures(1, &entry.second);
}

GLuint TextureLibrary::named(const std::string& name) {
  auto found = named_.find(name);
  if (found != named_.end()) return found->second;
  // insert() succeeds once per name, so a missing texture is logged once and not on each frame.
  if (reported_.insert(name).second) {
    std::string known;
    for (const auto& [n, texture] : named_) known += (known.empty() ? "" : ", ") + n;
    engine::Log::error("unknown texture \"" + name + "\" (known textures: " + known + "); drawing a placeholder");
  }
  return placeholder_;
}

// Caches by the sprite's address; later changes to its pixels are not uploaded.
GLuint TextureLibrary::sprite(const std::shared_ptr<const engine::Sprite>& sprite) {
  auto found = sprites_.find(sprite.get());
  if (found != sprites_.end()) return found->second.second;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are one byte per pixel and tightly packed. With the default alignment of 4, a row 5 wide
  // would be read as 8 bytes and the picture would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, sprite->width(), sprite->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               sprite->alphaPixels().data());
  // White, with the sprite's alpha.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Storing the shared pointer keeps the sprite alive, so its address cannot be reused by another
  // sprite and match a stale entry.
  sprites_[sprite.get()] = {sprite, texture};
  return texture;
}

}  // namespace desktop
