#pragma once
// Named assets: shared, immutable things that scene files give by name (sprites,
// audio clips, fonts, meshes). An asset class A offers `static constexpr const char*
// kAssetKind` ("sprite"), `name()`, `static find(name)` and `static names()`;
// a std::shared_ptr<const A> field is then read from a registered name (or null
// for none), written as the name and copied as the same asset. Included only by
// the asset classes' source files, which define their field description with
// namedAssetDesc<A>().
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/reflect/TypeDesc.h"

namespace engine {

namespace detail {
// The name a scene-file value gives; fails the load unless it is a text.
std::string readAssetName(const nlohmann::json& j, LoadContext& c, const JsonPath& p, const char* kind);
[[noreturn]] void failUnknownAsset(const nlohmann::json& j, LoadContext& c, const JsonPath& p, const char* kind,
                                   const std::vector<std::string>& known);
}  // namespace detail

template <class A>
const TypeDesc& namedAssetDesc() {
  using Ptr = std::shared_ptr<const A>;
  static const TypeDesc d = [] {
    TypeDesc t;
    t.name = A::kAssetKind;
    t.read = [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
      auto& field = *static_cast<Ptr*>(f);
      if (j.is_null()) {
        field = nullptr;
        return;
      }
      field = A::find(detail::readAssetName(j, c, p, A::kAssetKind));
      if (!field) detail::failUnknownAsset(j, c, p, A::kAssetKind, A::names());
    };
    t.write = [](const void* f) {
      const auto& field = *static_cast<const Ptr*>(f);
      return field ? nlohmann::json(field->name()) : nlohmann::json(nullptr);
    };
    t.copy = [](void* to, const void* from, const CloneMap&) { *static_cast<Ptr*>(to) = *static_cast<const Ptr*>(from); };
    t.knownNames = &A::names;
    return t;
  }();
  return d;
}

}  // namespace engine
