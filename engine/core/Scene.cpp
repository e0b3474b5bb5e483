#include "engine/core/Scene.h"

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

SceneObject* Scene::findByPath(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->sceneObject();
  }
  return nullptr;
}

}  // namespace engine
