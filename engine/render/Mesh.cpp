/*
 * Holds the fixed table of built-in meshes and looks them up by exact, case-sensitive name. The
 * table is made once, on first use, so each lookup of a name returns the same shared object.
 */
#include "engine/render/Mesh.h"

#include "engine/reflect/NamedAsset.h"

namespace engine {

const std::vector<std::shared_ptr<const Mesh>>& Mesh::builtIn() {
  // Mesh's constructor is private, out of std::make_shared's reach, hence the plain new. The
  // vectors are half sizes: {5, 0, 5} is a flat 10 x 10 plane.
  static const std::vector<std::shared_ptr<const Mesh>> meshes = {
      std::shared_ptr<const Mesh>(new Mesh("Cube", {0.5f, 0.5f, 0.5f})),
      std::shared_ptr<const Mesh>(new Mesh("Sphere", {0.5f, 0.5f, 0.5f})),
      std::shared_ptr<const Mesh>(new Mesh("Capsule", {0.5f, 1, 0.5f})),
      std::shared_ptr<const Mesh>(new Mesh("Cylinder", {0.5f, 1, 0.5f})),
      std::shared_ptr<const Mesh>(new Mesh("Plane", {5, 0, 5})),
      std::shared_ptr<const Mesh>(new Mesh("Quad", {0.5f, 0.5f, 0}))};
  return meshes;
}

std::shared_ptr<const Mesh> Mesh::find(std::string_view name) {
  for (const auto& m : builtIn())
    if (m->name() == name) return m;
  return nullptr;
}

std::vector<std::string> Mesh::names() {
  std::vector<std::string> list;
  for (const auto& m : builtIn()) list.push_back(m->name());
  return list;
}

const TypeDesc& TypeDescOf<std::shared_ptr<const Mesh>>::get() { return namedAssetDesc<Mesh>(); }

}  // namespace engine
