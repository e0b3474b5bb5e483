#pragma once
// A detached copy of an object tree: objects with their names, tags, layers, active
// flags and local placements, and their components. Clones and scene-file instances
// are both made this way; the authored values follow with copyValues(), once the
// originals hold theirs.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeDesc.h"

namespace engine {

struct TreeCopy {
  std::unique_ptr<SceneObject> root;
  CloneMap map;  // originals (objects, transforms, components) to their copies
  std::vector<std::pair<const Component*, Component*>> components;

  // The copy is detached: no parent, no scene, not live.
  static TreeCopy of(const SceneObject& original);
  // Copies every described field; references inside the tree point at the copies.
  void copyValues() const;

 private:
  std::unique_ptr<SceneObject> copyObject(const SceneObject& from);
};

}  // namespace engine
