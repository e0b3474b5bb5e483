/*
 * Assembles object trees and reports activity changes and new components to World. makeDetached,
 * adoptChild and addComponent can build a tree that nothing runs yet; World later marks it live,
 * and from then on setActive and addComponent notify World, which makes the component calls. Work
 * over a whole tree goes through the depth-first visit, so parents come ahead of their children.
 */
#include "engine/core/SceneObject.h"

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/base/Log.h"
#include "engine/core/ObjectPath.h"

namespace engine {

std::unique_ptr<SceneObject> SceneObject::makeDetached(std::string name) {
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

SceneObject& SceneObject::create(std::string name, Transform* parent) {
  std::unique_ptr<SceneObject> object = makeDetached(std::move(name));
  // Taken before the move: ownership passes to a parent or scene list, but the object keeps its
  // heap address.
  SceneObject& ref = *object;
  World::current().attach(std::move(object), parent);
  return ref;
}

SceneObject* SceneObject::find(std::string_view name) { return World::current().find(name); }

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children first, then components, so that nothing outlives what it belongs to.
  children_.clear();
  components_.clear();
  // Normally counted out by the destruction; this covers an object added under one being destroyed.
  if (live_ && World::exists()) World::current().liveObjectGone();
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
  // Before the object is live only its own flag changes; World::bringLive derives
  // activeInHierarchy_ from it later.
  if (live_) World::current().activeChanged(*this);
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

std::size_t SceneObject::treeSize() const {
  std::size_t size = 0;
  auto count = [&size](const SceneObject&) {
    ++size;
    return true;
  };
  visit(true, count);
  return size;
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
  // Ancestors are prepended while walking up: "Model" becomes "Player/Model".
  for (const SceneObject* o = parent_; o; o = o->parent_) p = step(*o) + "/" + p;
  return p;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Must precede componentAdded, which reads object_ to decide whether to set the component up.
  c.object_ = this;
  components_.push_back(std::move(component));
  if (live_) World::current().componentAdded(c);
  return c;
}

SceneObject& SceneObject::adoptChild(std::unique_ptr<SceneObject> child) {
  if (live_ || child->parent_ || child->live_) throw std::logic_error("adoptChild takes a detached object under a detached one");
  child->parent_ = this;
  SceneObject& adopted = *child;
  children_.push_back(std::move(child));
  return adopted;
}

}  // namespace engine
