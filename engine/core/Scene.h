#pragma once
// A loaded scene: its root objects (owned) and its templates (owned, never live).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex, std::string path)
      : name_(std::move(name)), buildIndex_(buildIndex), path_(std::move(path)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }  // -1 for scenes not in the build list
  const std::string& path() const { return path_; }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  SceneObject* findTemplate(std::string_view name) const;
  // An object by slash-separated path from a root ("Player/Model", "Bulls/Bull[2]"), active or not.
  SceneObject* findByPath(std::string_view path) const;

  // ---- building a scene before it is added to the world ----
  // Appends a detached object tree as a root.
  SceneObject& addRoot(std::unique_ptr<SceneObject> root);
  // Appends a detached object tree as a template: its objects are cloned, never live.
  SceneObject& addTemplate(std::unique_ptr<SceneObject> root);

 private:
  friend class World;
  friend class SceneObject;
  friend class Transform;

  std::string name_;
  int buildIndex_;
  std::string path_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> templates_;
};

}  // namespace engine
