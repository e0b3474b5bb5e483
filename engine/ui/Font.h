#pragma once
// A font that UI texts are drawn with, by name. Fonts are shared and immutable;
// scene files name them. Built in: "DejaVu Sans" (the default), "DejaVu Sans
// Bold" and "DejaVu Sans Mono"; the drawing layer finds the font files by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/TypeDesc.h"

namespace engine {

class Font {
 public:
  static constexpr const char* kAssetKind = "font";
  static constexpr const char* kDefault = "DejaVu Sans";

  explicit Font(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // The built-in font of that name, or nullptr.
  static std::shared_ptr<const Font> find(std::string_view name);
  // Names of the built-in fonts, sorted.
  static std::vector<std::string> names();

 private:
  std::string name_;
};

// A font field: a named asset (engine/reflect/NamedAsset.h).
template <>
struct TypeDescOf<std::shared_ptr<const Font>> {
  static const TypeDesc& get();
};

}  // namespace engine
