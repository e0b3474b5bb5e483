/*
 * Looks up a scene's templates by object name, where the first match wins, and its objects by
 * path.
 */
#include "engine/scene/Scene.h"

#include "engine/core/ObjectPath.h"

namespace engine {

SceneObject* Scene::findTemplate(std::string_view name) const {
  for (const auto& t : templates_)
    if (t->name() == name) return t.get();
  return nullptr;
}

SceneObject* Scene::findByPath(std::string_view path) const { return followPath(roots_, path); }

}  // namespace engine
