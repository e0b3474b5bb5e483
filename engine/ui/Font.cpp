/*
 * Keeps one fixed list of built-in fonts and finds them by exact name, so equal names give the
 * same shared object.
 */
#include "engine/ui/Font.h"

#include "engine/reflect/NamedAsset.h"

namespace engine {

namespace {
const std::vector<std::shared_ptr<const Font>>& builtIn() {
  // Built on the first call and kept; listed in name order because names() returns this order
  // without sorting.
  static const std::vector<std::shared_ptr<const Font>> fonts = {
      std::make_shared<const Font>("DejaVu Sans"), std::make_shared<const Font>("DejaVu Sans Bold"),
      std::make_shared<const Font>("DejaVu Sans Mono")};
  return fonts;
}
}  // namespace

std::shared_ptr<const Font> Font::find(std::string_view name) {
  for (const auto& f : builtIn())
    if (f->name() == name) return f;
  return nullptr;
}

std::vector<std::string> Font::names() {
  std::vector<std::string> list;
  for (const auto& f : builtIn()) list.push_back(f->name());
  return list;
}

const TypeDesc& TypeDescOf<std::shared_ptr<const Font>>::get() { return namedAssetDesc<Font>(); }

}  // namespace engine
