#include "engine/scene/TreeCopy.h"

#include "engine/core/Component.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

TreeCopy TreeCopy::of(const SceneObject& original, SceneObject* parent, Scene* scene) {
  TreeCopy copy;
  copy.root = copy.copyObject(original, parent, scene);
  return copy;
}

std::unique_ptr<SceneObject> TreeCopy::copyObject(const SceneObject& from, SceneObject* parent, Scene* scene) {
  std::unique_ptr<SceneObject> to = SceneObject::makeDetached(from.name());
  to->parent_ = parent;
  to->scene_ = scene;
  to->tag_ = from.tag_;
  to->layer_ = from.layer_;
  to->activeSelf_ = from.activeSelf_;
  to->transform_.setLocalPosition(from.transform().localPosition());
  to->transform_.setLocalRotation(from.transform().localRotation());
  to->transform_.setLocalScale(from.transform().localScale());
  map.copies[&from] = to.get();
  map.copies[&from.transform()] = &to->transform();
  for (const auto& c : from.components_) {
    Component& copy = to->addComponent(c->typeInfo());
    copy.enabled_ = c->enabled_;
    map.copies[c.get()] = &copy;
    components.emplace_back(c.get(), &copy);
  }
  for (const auto& child : from.children_) to->children_.push_back(copyObject(*child, to.get(), scene));
  return to;
}

void TreeCopy::copyValues() const {
  for (const auto& [from, to] : components) {
    Component& source = const_cast<Component&>(*from);
    for (const FieldInfo* f : from->typeInfo().allFields()) f->type->copy(f->in(*to), f->in(source), map);
  }
}

}  // namespace engine
