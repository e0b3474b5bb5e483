/*
 * Fills a scene's lists of roots and templates and looks objects up in them. Adding a tree hands
 * its ownership to the scene and marks its objects as belonging there, but does not bring them
 * live.
 */
#include "engine/core/Scene.h"

#include "engine/core/ObjectPath.h"

namespace engine {

SceneObject& Scene::addRoot(std::unique_ptr<SceneObject> root) {
  SceneObject& added = *root;
  added.setSceneOfSubtree(this);
  roots_.push_back(std::move(root));
  return added;
}

SceneObject& Scene::addTemplate(std::unique_ptr<SceneObject> root) {
  SceneObject& added = *root;
  for (SceneObject* o : added.subtree()) {
    o->scene_ = this;
    o->template_ = true;
  }
  templates_.push_back(std::move(root));
  return added;
}

SceneObject* Scene::findTemplate(std::string_view name) const {
  for (const auto& t : templates_)
    if (t->name() == name) return t.get();
  return nullptr;
}

SceneObject* Scene::findByPath(std::string_view path) const { return followPath(roots_, path); }

}  // namespace engine
