/*
 * Keeps the registry of shared materials and reads, writes and clones material fields. A field
 * given by name points at the registry's entry, so a later define() of that name reaches it, while
 * an inline material gets an object of its own that find() does not know.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/describe/Describe.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

namespace {

// Built on first use, so a renderer constructed early still finds "Default". The transparent
// std::less<> lets find() look up a string_view without making a string.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& registry() {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> materials = [] {
    std::map<std::string, std::shared_ptr<Material>, std::less<>> builtIn;
    auto white = std::make_shared<Material>();
    white->name = "Default";
    builtIn["Default"] = std::move(white);
    return builtIn;
  }();
  return materials;
}

}  // namespace

void Material::describe(TypeBuilder<Material>& t) {
  t.field("name", &Material::name)
      .field("color", &Material::color)
      .field("mainTexture", &Material::mainTexture)
      .field("mainTextureScale", &Material::mainTextureScale)
      .field("mainTextureOffset", &Material::mainTextureOffset);
}

std::shared_ptr<Material> Material::define(const std::string& name, Material material) {
  material.name = name;
  // For a new name, operator[] inserts a null pointer, which the next test tells from an existing
  // entry.
  std::shared_ptr<Material>& entry = registry()[name];
  // Assigning through the pointer keeps the object that holders already share; replacing the
  // pointer would leave them with the old values.
  if (entry) *entry = std::move(material);
  else entry = std::make_shared<Material>(std::move(material));
  return entry;
}

std::shared_ptr<Material> Material::find(std::string_view name) {
  const auto& materials = registry();
  auto it = materials.find(name);
  return it == materials.end() ? nullptr : it->second;
}

std::vector<std::string> Material::names() {
  std::vector<std::string> list;
  // The map's order makes the list sorted.
  for (const auto& [name, unused] : registry()) list.push_back(name);
  return list;
}

const std::vector<std::string>& Material::textureNames() {
  static const std::vector<std::string> generated = {"Checker"};  // platform/desktop/TextureLibrary makes them
  return generated;
}

namespace {

// An empty name means no texture and passes. Material names are not checked here, only the texture
// an inline material asks for.
void checkTextureName(const Material& material, LoadContext& c, const JsonPath& p) {
  const std::vector<std::string>& known = Material::textureNames();
  if (material.mainTexture.empty() || std::find(known.begin(), known.end(), material.mainTexture) != known.end()) return;
  std::string list;
  for (const std::string& n : known) list += (list.empty() ? "" : ", ") + n;
  c.fail(p.key("mainTexture"), "unknown texture " + nlohmann::json(material.mainTexture).dump() +
                                   " (known textures: " + list + ")");
}

}  // namespace

const TypeDesc& TypeDescOf<std::shared_ptr<Material>>::get() {
  using MaterialPtr = std::shared_ptr<Material>;
  // The clone function copies just the pointer, so a clone and its source hold the same material
  // until one of them is given another.
  static const TypeDesc d{
      "material", ValueKind::None, {},
      [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
        auto& field = *static_cast<MaterialPtr*>(f);
        if (j.is_null()) {
          field = nullptr;
        } else if (j.is_object()) {
          // Starts from the defaults of Material, so keys absent from the JSON can keep them.
          auto own = std::make_shared<Material>();
          typeDesc<Material>().read(own.get(), j, c, p);
          checkTextureName(*own, c, p);
          field = std::move(own);
        } else if (j.is_string()) {
          // An unknown name leaves the field null as well as reporting the failure with the names
          // that would work.
          field = Material::find(j.get<std::string>());
          if (!field) {
            std::string known;
            for (const std::string& n : Material::names()) known += (known.empty() ? "" : ", ") + n;
            c.fail(p, "unknown material " + j.dump() + " (known materials: " + known + ")");
          }
        } else {
          c.fail(p, "expected a material name, an inline material { \"color\": [r, g, b, a], ... } or null, found " +
                        j.dump());
        }
      },
      // Written whole, so that a dump shows the values a renderer draws with.
      [](const void* f) {
        // A material that was read by name is written as an object too, so reading the dump back
        // gives a separate material instead of the registered entry.
        const auto& field = *static_cast<const MaterialPtr*>(f);
        return field ? typeDesc<Material>().write(field.get()) : nlohmann::json(nullptr);
      },
      [](void* d, const void* s, const CloneMap&) { *static_cast<MaterialPtr*>(d) = *static_cast<const MaterialPtr*>(s); },
      nullptr, nullptr};
  return d;
}

}  // namespace engine
