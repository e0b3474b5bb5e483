#pragma once
// A shape that mesh renderers draw, by name. Meshes are shared and immutable;
// scene files name them, and the drawing layer builds each one's geometry, so
// only the built-in meshes exist. They are, centred on the origin: "Cube" (1 × 1 × 1), "Sphere" (diameter 1),
// "Capsule" and "Cylinder" (diameter 1, height 2, along y), "Plane" (10 × 10 in
// x and z) and "Quad" (1 × 1 in x and y, facing -z).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/reflect/TypeDesc.h"

namespace engine {

class Mesh {
 public:
  static constexpr const char* kAssetKind = "mesh";

  const std::string& name() const { return name_; }
  // Half the mesh's size along its own axes.
  Vector3 extents() const { return extents_; }

  // The built-in mesh of that name, or nullptr.
  static std::shared_ptr<const Mesh> find(std::string_view name);
  // Names of the built-in meshes, in the order listed above.
  static std::vector<std::string> names();

 private:
  Mesh(std::string name, Vector3 extents) : name_(std::move(name)), extents_(extents) {}
  static const std::vector<std::shared_ptr<const Mesh>>& builtIn();

  std::string name_;
  Vector3 extents_;
};

// A mesh field: a named asset (engine/reflect/NamedAsset.h).
template <>
struct TypeDescOf<std::shared_ptr<const Mesh>> {
  static const TypeDesc& get();
};

}  // namespace engine
