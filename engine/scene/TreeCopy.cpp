/*
 * Duplicates an object tree in two steps. of() recurses through the tree, building the structure
 * and noting each original beside its copy; copyValues() then fills in the fields. The notes are
 * raw pointers, so originals and copies must both be alive when the second step runs.
 */
#include "engine/scene/TreeCopy.h"

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

TreeCopy TreeCopy::of(const SceneObject& original) {
  TreeCopy copy;
  copy.root = copy.copyObject(original);
  return copy;
}

std::unique_ptr<SceneObject> TreeCopy::copyObject(const SceneObject& from) {
  std::unique_ptr<SceneObject> to = SceneObject::makeDetached(from.name());
  to->setTag(from.tag());
  to->setLayer(from.layer());
  to->setActive(from.activeSelf());
  to->transform().setLocalPosition(from.transform().localPosition());
  to->transform().setLocalRotation(from.transform().localRotation());
  to->transform().setLocalScale(from.transform().localScale());
  map.copies[&from] = to.get();
  map.copies[&from.transform()] = &to->transform();
  for (const auto& c : from.components()) {
    Component& copy = addComponentOfType(*to, c->typeInfo());
    copy.setEnabled(c->enabled());
    map.copies[c.get()] = &copy;
    components.emplace_back(c.get(), &copy);
  }
  for (const auto& child : from.children()) to->adoptChild(copyObject(*child));
  return to;
}

void TreeCopy::copyValues() const {
  // The map is complete by now, so a reference to an object that was copied later in the tree can
  // still be turned to its copy.
  for (const auto& [from, to] : components) {
    Component& source = const_cast<Component&>(*from);
    for (const FieldInfo* f : from->typeInfo().allFields()) f->type->copy(f->in(*to), f->in(source), map);
  }
}

}  // namespace engine
