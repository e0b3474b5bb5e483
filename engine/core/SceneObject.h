#pragma once
// A scene object: name, tag, layer, active flag, a transform, its components
// and its children. Owned by its parent, or by its scene when it is a root.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

class SceneObject : public Tracked {
 public:
  // A new object in the active scene, or under `parent`; it is live at once.
  static SceneObject& create(std::string name = "New Object", Transform* parent = nullptr);
  // The first active object with this name in the loaded scenes, depth first; nullptr if none.
  static SceneObject* find(std::string_view name);

  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0 to 31; anything else is refused with an error line

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  Scene* scene() const { return scene_; }
  // Part of a running scene (not a template, not still loading).
  bool isLive() const { return live_; }
  // A template object of a scene: cloned, never live itself.
  bool isTemplate() const { return template_; }
  // Slash-separated names from the scene root: "Player/Model"; the k-th of
  // siblings sharing a name is "Name[k]" from k = 2 (engine/core/ObjectPath.h).
  std::string path() const;
  // This object and all its descendants, active or not.
  std::size_t treeSize() const;

  // Adds a made component; it is set up at once if this object is live and active.
  Component& addComponent(std::unique_ptr<Component> component);
  template <class T>
  T& addComponent() {
    return static_cast<T&>(addComponent(std::unique_ptr<Component>(std::make_unique<T>())));
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    auto look = [&](const SceneObject& o) { return (found = o.getComponent<T>()) == nullptr; };
    visit(includeInactive, look);
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    auto collect = [&](const SceneObject& o) {
      for (T* t : o.getComponents<T>()) found.push_back(t);
      return true;
    };
    visit(includeInactive, collect);
    return found;
  }
  // ---- building detached trees (scene files, copies), before they are live ----
  static std::unique_ptr<SceneObject> makeDetached(std::string name);
  // Appends a detached object as the last child of this object, which is not live.
  SceneObject& adoptChild(std::unique_ptr<SceneObject> child);

  // This object first, then its parents up to the root.
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class Transform;
  friend class Scene;
  friend class Component;
  friend class World;

  explicit SceneObject(std::string name);

  // This object and its descendants, depth first, children in order.
  std::vector<SceneObject*> subtree();
  // Moves this object and its descendants into `scene`'s bookkeeping (not its root list).
  void setSceneOfSubtree(Scene* scene);

  // Depth first from this object; f returns false to stop. Inactive subtrees of a
  // live object are skipped unless asked for. Returns false once stopped.
  template <class F>
  bool visit(bool includeInactive, F& f) const {
    if (!includeInactive && live_ && !activeInHierarchy_) return true;
    if (!f(*this)) return false;
    for (const auto& c : children_)
      if (!c->visit(includeInactive, f)) return false;
    return true;
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool live_ = false;
  bool template_ = false;
  bool destroyPending_ = false;
  Transform transform_{*this};
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
