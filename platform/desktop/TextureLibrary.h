#pragma once
// The textures the drawing uses: the generated ones that materials name
// ("Checker": grey squares, 8 to a side), white, one per UI sprite (its alpha
// as a white picture), and a magenta placeholder for a name nobody made,
// reported once per name.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/ui/Sprite.h"

namespace desktop {

class TextureLibrary {
 public:
  TextureLibrary();
  ~TextureLibrary();
  TextureLibrary(const TextureLibrary&) = delete;
  TextureLibrary& operator=(const TextureLibrary&) = delete;

  GLuint white() const { return white_; }
  GLuint placeholder() const { return placeholder_; }
  // A generated texture by name; an unknown name gives the placeholder and one error line.
  GLuint named(const std::string& name);
  GLuint sprite(const std::shared_ptr<const engine::Sprite>& sprite);

 private:
  GLuint placeholder_ = 0;
  GLuint white_ = 0;
  std::map<std::string, GLuint, std::less<>> named_;
  std::set<std::string, std::less<>> reported_;
  std::map<const engine::Sprite*, std::pair<std::shared_ptr<const engine::Sprite>, GLuint>> sprites_;
};

}  // namespace desktop
