#pragma once
// How a surface looks: a colour and an optional main texture with its tiling.
// Materials are shared assets by name ("Default" is built in, white); renderers
// and game code hold them through shared pointers, so a change to a shared
// material shows on every holder, while a copy (Material is a value) is its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/TypeDesc.h"

namespace engine {

template <class T>
class TypeBuilder;

struct Material {
  std::string name;
  Color color = Color::white();
  std::string mainTexture;  // a texture name for the drawing layer; empty for none
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset;

  static void describe(TypeBuilder<Material>& t);

  // Registers `material` under `name` (its name becomes `name`) and returns the
  // shared entry. Defining a name again changes the existing entry in place, so
  // every holder sees the new values.
  static std::shared_ptr<Material> define(const std::string& name, Material material);
  // The shared material of that name, or nullptr.
  static std::shared_ptr<Material> find(std::string_view name);
  // Names of the registered materials, sorted.
  static std::vector<std::string> names();
  // The texture names a material may give: those the drawing layer generates. A scene file that
  // names another fails to load, headless as well.
  static const std::vector<std::string>& textureNames();
};

// A material field: in scene files a registered material's name ("Default"), an
// inline material { "color": [r, g, b, a], "mainTexture": "Checker", ... } (its
// own material, shared by the clones of its object), or null for none.
template <>
struct TypeDescOf<std::shared_ptr<Material>> {
  static const TypeDesc& get();
};

}  // namespace engine
