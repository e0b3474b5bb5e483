#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPath.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

std::unique_ptr<SceneObject> SceneObject::makeDetached(std::string name) {
  return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

SceneObject& SceneObject::create(std::string name, Transform* parent) {
  std::unique_ptr<SceneObject> object = makeDetached(std::move(name));
  SceneObject& ref = *object;
  Engine::current().attach(std::move(object), parent);
  return ref;
}

SceneObject* SceneObject::find(std::string_view name) { return Engine::current().find(name); }

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children first, then components, so that nothing outlives what it belongs to.
  children_.clear();
  components_.clear();
}

void SceneObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::error("layer " + std::to_string(layer) + " of \"" + name_ + "\" is not a layer (0 to 31)");
    return;
  }
  layer_ = layer;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (live_) Engine::current().refreshActive(*this);
}

std::vector<SceneObject*> SceneObject::subtree() {
  std::vector<SceneObject*> order;
  auto collect = [&](const SceneObject& o) {
    order.push_back(const_cast<SceneObject*>(&o));
    return true;
  };
  visit(true, collect);
  return order;
}

void SceneObject::setSceneOfSubtree(Scene* scene) {
  for (SceneObject* o : subtree()) o->scene_ = scene;
}

std::string SceneObject::path() const {
  auto step = [](const SceneObject& o) {
    if (o.parent_) return pathStep(o, o.parent_->children_);
    return o.scene_ ? pathStep(o, o.scene_->roots()) : o.name_;
  };
  std::string p = step(*this);
  for (const SceneObject* o = parent_; o; o = o->parent_) p = step(*o) + "/" + p;
  return p;
}

Component& SceneObject::addComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::error("cannot add " + type.name + " to \"" + name_ + "\": it is an abstract type");
    throw std::logic_error("abstract component type " + type.name);
  }
  std::unique_ptr<Component> component = type.create();
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  if (live_) {
    Engine& engine = Engine::current();
    engine.registerComponent(c);
    if (activeInHierarchy_) engine.setUpComponent(c);
  }
  return c;
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->typeInfo().isA(type)) return c.get();
  return nullptr;
}

}  // namespace engine
