/*
 * Runs the lifecycle of scenes, objects and components. attach, place and addScene link a tree
 * into an owner list, and bringLive then registers its components and wakes those on active
 * objects. A frame tick takes its members with beginTickMembers, calls them through
 * startComponents and callComponents, and ends with runDestructions and then compactComponents.
 * Unregistering leaves null slots in the update groups instead of shifting them, so component
 * calls can add or remove components while a group is being walked.
 */
#include "engine/core/World.h"

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/Component.h"

namespace engine {

namespace {
World* currentWorld = nullptr;
// Lets a delayed destruction fall due despite rounding in the clock: a due time of 0.3 is met by a
// sum that lands just below it.
constexpr double kTolerance = 1e-9;
}  // namespace

World::World() {
  // Throwing here leaves currentWorld alone, since the destructor does not run for an object whose
  // constructor failed.
  if (currentWorld) throw std::logic_error("only one engine may exist at a time");
  currentWorld = this;
  scenes_.push_back(std::make_unique<Scene>("Untitled", -1, ""));
  activeScene_ = scenes_.back().get();
  keptScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, "");
}

// Members are destroyed after this body, so objects still owned then see exists() as false and do
// not call back.
World::~World() { currentWorld = nullptr; }

World& World::current() {
  if (!currentWorld) throw std::logic_error("no engine exists");
  return *currentWorld;
}

bool World::exists() { return currentWorld != nullptr; }

void World::unloadAll() {
  // Unloading reaches the virtual cancelCalls, so it has to happen while the derived class is
  // still intact.
  for (auto& scene : scenes_) unloadScene(*scene);
  unloadScene(*keptScene_);
  scenes_.clear();
  keptScene_.reset();
  activeScene_ = nullptr;
}

// ---------------------------------------------------------------- the update list

void World::beginTickMembers() {
  tickMembers_.clear();
  // Map nodes do not move, so the group pointers survive new execution orders. If group 0 holds
  // two components now, one added during the tick lands at index 2, outside the stored count.
  for (auto& [order, group] : updateGroups_) tickMembers_.emplace_back(&group, group.size());
}

void World::startComponents() {
  // Index loops: the calls may add components (which wait for the next tick).
  for (auto [group, count] : tickMembers_)
    for (std::size_t i = 0; i < count; ++i) {
      // Read through the group on each pass, because a call that adds components may reallocate
      // the vector.
      Component* c = (*group)[i];
      if (c && c->awoken_ && !c->started_ && c->isActiveAndEnabled()) {
        // Set before the call, so start runs once even if it leads back here.
        c->started_ = true;
        c->start();
      }
    }
}

void World::callComponents(void (Component::*call)()) {
  for (auto [group, count] : tickMembers_)
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = (*group)[i];
      if (c && c->started_ && c->isActiveAndEnabled()) (c->*call)();
    }
}

void World::registerComponent(Component& c) {
  // SIZE_MAX marks an unregistered component, which makes repeated registration harmless;
  // addComponent and bringLive can both reach the same one.
  if (c.worldSlot_ != SIZE_MAX) return;
  // The order is stored so that unregisterComponent looks in the group used here, whatever
  // executionOrder returns later.
  c.updateOrder_ = c.executionOrder();
  std::vector<Component*>& group = updateGroups_[c.updateOrder_];
  c.worldSlot_ = group.size();
  group.push_back(&c);
}

void World::unregisterComponent(Component& c) {
  if (c.worldSlot_ == SIZE_MAX) return;
  // Only blanked: erasing would shift later components under a running loop and make their
  // worldSlot_ wrong.
  updateGroups_.find(c.updateOrder_)->second[c.worldSlot_] = nullptr;
  c.worldSlot_ = SIZE_MAX;
  componentsHaveGaps_ = true;
}

void World::compactComponents() {
  if (!componentsHaveGaps_) return;
  // Empty groups stay: there are only as many as there are execution orders in use.
  for (auto& [order, group] : updateGroups_) {
    std::erase(group, nullptr);
    // Slots must match positions again: in [A, null, C], C moves from slot 2 to 1. Stored tick
    // counts may exceed the shortened groups, so beginTickMembers has to run before the next walk.
    for (std::size_t i = 0; i < group.size(); ++i) group[i]->worldSlot_ = i;
  }
  componentsHaveGaps_ = false;
}

// ---------------------------------------------------------------- objects

void World::attach(std::unique_ptr<SceneObject> object, Transform* parent) {
  SceneObject& o = *object;
  if (parent) {
    SceneObject& p = parent->sceneObject();
    o.parent_ = &p;
    o.scene_ = p.scene_;
    o.template_ = p.template_;
    p.children_.push_back(std::move(object));
    // Under a parent that is not live the tree is only linked, and no component is registered or
    // woken.
    if (p.live_) bringLive(o, *p.scene_);
  } else {
    o.scene_ = activeScene_;
    activeScene_->roots_.push_back(std::move(object));
    bringLive(o, *activeScene_);
  }
}

SceneObject& World::place(std::unique_ptr<SceneObject> copy, Vector3 position, Quaternion rotation,
                          Transform* parent) {
  SceneObject& result = *copy;
  if (parent) {
    SceneObject& p = parent->sceneObject();
    copy->parent_ = &p;
    copy->scene_ = p.scene_;
    p.children_.push_back(std::move(copy));
  } else {
    copy->scene_ = activeScene_;
    activeScene_->roots_.push_back(std::move(copy));
  }
  // Needs the parent link, through which world values are converted, and comes before bringLive so
  // that awake already sees the final placement.
  result.transform_.setPosition(position);
  result.transform_.setRotation(rotation);
  if (result.parent_ && !result.parent_->live_) {
    result.template_ = result.parent_->template_;
  } else {
    bringLive(result, *result.scene_);
  }
  return result;
}

void World::bringLive(SceneObject& root, Scene& scene) {
  // Register first, so that components set up below see each other.
  const std::vector<SceneObject*> order = root.subtree();
  // Parents come first in this order, so a parent's activeInHierarchy_ is final when its children
  // read it. A child with activeSelf_ true under an inactive parent ends up inactive.
  for (SceneObject* o : order) {
    o->scene_ = &scene;
    if (!o->live_) ++liveObjects_;
    o->live_ = true;
    o->template_ = false;
    const SceneObject* p = o->parent_;
    o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
    for (auto& c : o->components_) registerComponent(*c);
  }
  for (SceneObject* o : order) {
    // Checked at this point rather than in the first pass, since an earlier awake may have
    // deactivated the object.
    if (!o->activeInHierarchy_) continue;
    // Index loop: a component's awake may add components to its own object. Those,
    // and objects that an awake activated, are set up already.
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (!o->components_[i]->awoken_) setUpComponent(*o->components_[i]);
  }
}

void World::componentAdded(Component& c) {
  // Registered even on an inactive object; awake then waits until activeChanged switches the
  // object on.
  registerComponent(c);
  if (c.object_->activeInHierarchy_) setUpComponent(c);
}

void World::componentGone(Component& c) {
  cancelCalls(c);
  unregisterComponent(c);
}

void World::setUpComponent(Component& c) {
  if (!c.object_->activeInHierarchy_ || c.destroyPending_) return;
  if (!c.awoken_) {
    // Set before awake, so that an activation caused by awake does not wake the component again.
    c.awoken_ = true;
    c.awake();
  }
  // Tested again because awake may have disabled the component or deactivated its object.
  if (c.enabled_ && c.object_->activeInHierarchy_) c.onEnable();
}

void World::activeChanged(SceneObject& object) {
  const SceneObject* p = object.parent_;
  const bool now = object.activeSelf_ && (!p || p->activeInHierarchy_);
  // Ends the recursion where nothing changes: when a parent is switched on, a child with
  // activeSelf_ false stays inactive, and its subtree is left untouched.
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  // Components added by these calls are set up (or not) by addComponent itself.
  const std::size_t count = object.components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *object.components_[i];
    if (now) {
      // The first activation runs awake and then onEnable; later ones run onEnable alone.
      setUpComponent(c);
    } else if (c.awoken_) {
      if (c.enabled_) c.onDisable();
      c.stopAllRoutines();  // deactivating the owner ends its routines
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) activeChanged(*object.children_[i]);
}

void World::destroy(SceneObject& object, float delay) {
  if (delay > 0) {
    // Held by Ref, so a target that is gone before the time is up is passed over. destroyPending_
    // stays clear until then, and an immediate destroy can still come first.
    delayedDestroys_.push_back({gameTime() + delay, Ref<SceneObject>(&object), nullptr});
    return;
  }
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  // Even without a delay the object only joins a queue; it stays valid for the caller until
  // runDestructions.
  pendingObjectDestroys_.emplace_back(&object);
}

void World::destroy(Component& component, float delay) {
  if (delay > 0) {
    delayedDestroys_.push_back({gameTime() + delay, nullptr, Ref<Component>(&component)});
    return;
  }
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  pendingComponentDestroys_.emplace_back(&component);
}

void World::runDestructions() {
  const double now = gameTime();
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (it->due <= now + kTolerance) {
      // Called without a delay, this moves the target to the pending queue, where destroyPending_
      // filters out duplicates.
      if (SceneObject* o = it->object.get()) destroy(*o);
      if (Component* c = it->component.get()) destroy(*c);
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  // Destruction calls may destroy more; run until nothing is left.
  while (!pendingComponentDestroys_.empty() || !pendingObjectDestroys_.empty()) {
    std::vector<Ref<Component>> components;
    // The batch is swapped out so that destroy calls made by callbacks fill a fresh queue instead
    // of the one being walked; the outer loop picks them up.
    std::swap(components, pendingComponentDestroys_);
    for (auto& c : components)
      if (c) destroyNow(*c);
    std::vector<Ref<SceneObject>> objects;
    std::swap(objects, pendingObjectDestroys_);
    for (auto& o : objects)
      if (o) destroyNow(*o);
  }
}

void World::destroyNow(Component& c) {
  SceneObject& o = *c.object_;
  // A component that never woke gets neither onDisable nor onDestroy.
  if (o.live_ && c.awoken_) {
    if (c.enabled_ && o.activeInHierarchy_) c.onDisable();
    c.onDestroy();
  }
  c.stopAllRoutines();
  // Must come before the erase, or the update group would keep a pointer to a deleted component.
  componentGone(c);
  for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
    if (it->get() == &c) {
      o.components_.erase(it);  // the component is deleted here
      break;
    }
}

void World::destroyNow(SceneObject& object) {
  if (object.live_) {
    // Disable the whole subtree, then tell every component it is going.
    const std::vector<SceneObject*> order = object.subtree();
    // A separate pass, so every onDisable for the subtree comes before the first onDestroy, while
    // the other components still exist.
    for (SceneObject* o : order)
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.awoken_ && c.enabled_ && o->activeInHierarchy_) c.onDisable();
      }
    for (SceneObject* o : order) {
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.awoken_) c.onDestroy();
        c.stopAllRoutines();
        componentGone(c);
      }
      if (o->live_) --liveObjects_;
      // Cleared once counted out, so the SceneObject destructor does not lower the count a second
      // time.
      o->live_ = false;
    }
  }
  std::vector<std::unique_ptr<SceneObject>>* owner = nullptr;
  if (object.parent_)
    owner = &object.parent_->children_;
  else if (object.scene_)
    owner = object.template_ ? &object.scene_->templates_ : &object.scene_->roots_;
  if (!owner) return;
  for (auto it = owner->begin(); it != owner->end(); ++it)
    if (it->get() == &object) {
      owner->erase(it);  // the object and its subtree are deleted here
      break;
    }
}

void World::dontDestroyOnLoad(SceneObject& object) {
  if (object.parent_) {
    Log::warning("dontDestroyOnLoad only works for root objects: \"" + object.name() + "\" is kept with its root");
    dontDestroyOnLoad(object.transform().root().sceneObject());
    return;
  }
  // Already kept, so there is nothing to move.
  if (object.scene_ == keptScene_.get()) return;
  auto& roots = object.scene_->roots_;
  for (auto it = roots.begin(); it != roots.end(); ++it)
    if (it->get() == &object) {
      std::unique_ptr<SceneObject> moved = std::move(*it);
      roots.erase(it);
      keptScene_->roots_.push_back(std::move(moved));
      break;
    }
  // Only ownership and scene pointers change; the objects stay live and their components get no
  // calls.
  object.setSceneOfSubtree(keptScene_.get());
}

SceneObject* World::find(std::string_view name) const {
  SceneObject* found = nullptr;
  auto match = [&](const SceneObject& o) {
    // visit prunes inactive subtrees only for live objects, so the flag is tested here as well.
    // Returning false on a match stops the walk, which is why a false visit means found is set.
    if (o.name() == name && o.activeInHierarchy()) found = const_cast<SceneObject*>(&o);
    return found == nullptr;
  };
  for (const auto& scene : scenes_)
    for (const auto& root : scene->roots_)
      if (!root->visit(false, match)) return found;
  for (const auto& root : keptScene_->roots_)
    if (!root->visit(false, match)) return found;
  return found;
}

// ---------------------------------------------------------------- scenes

Scene& World::addScene(std::unique_ptr<Scene> scene, bool single) {
  if (single) {
    std::vector<std::unique_ptr<Scene>> old;
    // scenes_ is emptied first, so a find made by a component during unloading does not search the
    // outgoing scenes.
    std::swap(old, scenes_);
    for (auto& s : old) unloadScene(*s);
    old.clear();
    // The update list keeps its gaps until the end of the frame tick, so that a
    // load in the middle of a tick does not move the components being visited.
  }
  Scene& added = *scene;
  scenes_.push_back(std::move(scene));
  // Set before the roots go live, so parentless objects created by an awake join the new scene.
  if (single) activeScene_ = &added;
  // Index loop: set-up calls may create more roots in this scene.
  std::vector<SceneObject*> roots;
  // Roots created during set-up are brought live by attach or place, so only those present now are
  // listed.
  for (auto& r : added.roots_) roots.push_back(r.get());
  for (SceneObject* r : roots) bringLive(*r, added);
  return added;
}

void World::unloadScene(Scene& scene) {
  while (!scene.roots_.empty()) destroyNow(*scene.roots_.front());
  // Templates are never live, so they are deleted without component calls.
  scene.templates_.clear();
}

}  // namespace engine
