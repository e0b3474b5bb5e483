/*
 * Runs the frame tick and the life cycle of scenes, objects and components. Objects come in
 * through attach, instantiate or addScene; bringLive registers their components in updateGroups_
 * and sets them up, and tick then starts and updates them. What destroy and loadScene ask for is
 * queued and carried out at the end of the tick, destructions first. A component's engineSlot_ is
 * its index in its update group, so a removal leaves a null there and the slots stay valid until
 * compactComponents closes the gaps.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TreeCopy.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneReader.h"
#include "engine/storage/Settings.h"
#include "engine/util/LoadError.h"

namespace engine {

namespace {
// Cleared last in the destructor, so that onDisable and onDestroy calls made during teardown can
// still reach the engine through current().
Engine* currentEngine = nullptr;
// At most this much game time is caught up with fixed steps in one frame tick.
constexpr double kMaximumFixedCatchUp = 1.0 / 3.0;
// Absorbs rounding in summed times, so that a fixed step or delayed destruction due exactly now
// does not slip to the next tick.
constexpr double kTolerance = 1e-9;
}  // namespace

Engine::Engine() {
  // Throwing before the assignment leaves the existing engine current; the destructor does not run
  // for an object whose constructor threw.
  if (currentEngine) throw std::logic_error("only one engine may exist at a time");
  currentEngine = this;
  scenes_.push_back(std::make_unique<Scene>("Untitled", -1, ""));
  activeScene_ = scenes_.back().get();
  keptScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, "");
}

// Scenes are unloaded while their lists, the routines and the current engine still exist, because
// unloading calls into components. Only then is the memory of the scenes released.
Engine::~Engine() {
  for (auto& scene : scenes_) unloadScene(*scene);
  unloadScene(*keptScene_);
  routines_.stopAll();
  scenes_.clear();
  keptScene_.reset();
  currentEngine = nullptr;
}

Engine& Engine::current() {
  if (!currentEngine) throw std::logic_error("no engine exists");
  return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

Settings& Engine::settings() {
  // Made on first use, so a setSettings call made earlier keeps the default path from being used.
  // Replacing the settings later deletes the old object and leaves references to it dangling.
  if (!settings_) settings_ = std::make_unique<Settings>(Settings::defaultPath());
  return *settings_;
}

void Engine::setSettings(std::unique_ptr<Settings> settings) { settings_ = std::move(settings); }

// ---------------------------------------------------------------- frame tick

template <class F>
void Engine::forEachInTick(F&& f) {
  // Index loops: the calls may add components (which wait for the next tick).
  for (auto [group, count] : tickMembers_)
    for (std::size_t i = 0; i < count; ++i)
      if (Component* c = (*group)[i]) f(*c);
}

void Engine::tick(float step) {
  // Components created from here on (input step, tasks, fixed steps, ...) take
  // part from the next frame tick: start, update and late update see only these.
  tickMembers_.clear();
  // The group pointers hold for the whole tick because a std::map does not move its values when
  // another execution order is inserted. With 3 components in a group now, a fourth added during
  // the tick lies beyond the stored count and is not visited.
  for (auto& [order, group] : updateGroups_) tickMembers_.emplace_back(&group, group.size());

  // 1. Time.
  time_.unscaledDeltaTime = step;
  // A time scale of 0 stops game time, but unscaled time and the frame count go on and update is
  // still called, with a deltaTime of 0.
  time_.deltaTime = step * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += step;
  ++time_.frameCount;
  routines_.setClock(time_.time, time_.frameCount);
  scheduledCalls_.setClock(time_.time, time_.frameCount);

  // 2. Input.
  input_.beginFrame();
  if (inputSource_) inputSource_->poll(static_cast<int>(time_.frameCount), input_);
  if (uiInputStep) uiInputStep(input_);
  if (onInputStep) onInputStep(time_.frameCount);

  // 3. Tasks handed over from other threads.
  dispatcher_.runPending();

  // 4. Physics.
  runFixedSteps();

  // 5. Start, for every live component that has not started.
  forEachInTick([](Component& c) {
    // A component that is disabled or inactive here is tried again each tick until it can start.
    if (c.awoken_ && !c.started_ && c.isActiveAndEnabled()) {
      c.started_ = true;
      c.start();
    }
  });

  // 6. Update.
  forEachInTick([](Component& c) {
    // The started_ check matters for a component enabled after step 5: without it, update would
    // run before start.
    if (c.started_ && c.isActiveAndEnabled()) c.update();
  });

  // 7. Timed routines, then scheduled calls.
  routines_.resumeDue();
  scheduledCalls_.runDue();

  // 8. Late update.
  forEachInTick([](Component& c) {
    if (c.started_ && c.isActiveAndEnabled()) c.lateUpdate();
  });

  // 9. Drawing.
  if (onDraw) onDraw();

  // 10. End of frame.
  runDestructions();
  // Loads follow the destructions, so a destroy called while a new scene is set up waits for the
  // end of the next tick. Compaction comes last because both steps before it leave gaps.
  runLoads();
  compactComponents();
}

// Runs as many whole fixed steps as game time has room for and leaves the rest for later. With a
// step of 0.02, time at 0.05 and fixedTime at 0, it runs two steps, fixedTime ends at 0.04 and
// 0.01 is carried over.
void Engine::runFixedSteps() {
  const double step = time_.fixedDeltaTime;
  // A step of zero would never move fixedTime forward, and the loop below would not end.
  if (step <= 0) return;
  // Time beyond the limit is dropped, not postponed. When 2 seconds behind, fixedTime jumps to a
  // third of a second before time, which gives 16 steps of 0.02.
  if (time_.time - time_.fixedTime > kMaximumFixedCatchUp) time_.fixedTime = time_.time - kMaximumFixedCatchUp;
  const float frameStep = time_.deltaTime;
  while (time_.fixedTime + step <= time_.time + kTolerance) {
    time_.fixedTime += step;
    time_.inFixedStep = true;
    // Code that reads deltaTime inside a fixed step gets the fixed length; the frame's own value
    // is put back after each step.
    time_.deltaTime = time_.fixedDeltaTime;
    // Components created since the tick began have not started, so the tick's members are all there is.
    forEachInTick([](Component& c) {
      if (c.started_ && c.isActiveAndEnabled()) c.fixedUpdate();
    });
    if (physicsStep) physicsStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    time_.deltaTime = frameStep;
  }
}

// ---------------------------------------------------------------- objects

void Engine::attach(std::unique_ptr<SceneObject> object, Transform* parent) {
  // The reference outlives the moves below, which hand on ownership but leave the object where it
  // is. Under a parent the object takes over the parent's scene and template mark and comes live
  // only if the parent is live; without one it becomes a live root of the active scene.
  SceneObject& o = *object;
  if (parent) {
    SceneObject& p = parent->sceneObject();
    o.parent_ = &p;
    o.scene_ = p.scene_;
    o.template_ = p.template_;
    p.children_.push_back(std::move(object));
    if (p.live_) bringLive(o, *p.scene_);
  } else {
    o.scene_ = activeScene_;
    activeScene_->roots_.push_back(std::move(object));
    bringLive(o, *activeScene_);
  }
}

void Engine::bringLive(SceneObject& root, Scene& scene) {
  // Register first, so that components set up below see each other.
  const std::vector<SceneObject*> order = root.subtree();
  // Parents must come before their children in this order, since a child's active state is worked
  // out from its parent's.
  for (SceneObject* o : order) {
    o->scene_ = &scene;
    o->live_ = true;
    o->template_ = false;
    const SceneObject* p = o->parent_;
    o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
    for (auto& c : o->components_) registerComponent(*c);
  }
  for (SceneObject* o : order) {
    // Components of an inactive object are registered but not awoken; refreshActive sets them up
    // once the object becomes active.
    if (!o->activeInHierarchy_) continue;
    // Index loop: a component's awake may add components to its own object. Those,
    // and objects that an awake activated, are set up already.
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (!o->components_[i]->awoken_) setUpComponent(*o->components_[i]);
  }
}

void Engine::registerComponent(Component& c) {
  // SIZE_MAX marks a component that is in no group, so registering twice has no effect.
  if (c.engineSlot_ != SIZE_MAX) return;
  c.updateOrder_ = c.typeInfo().executionOrder;
  std::vector<Component*>& group = updateGroups_[c.updateOrder_];
  c.engineSlot_ = group.size();
  group.push_back(&c);
}

void Engine::unregisterComponent(Component& c) {
  if (c.engineSlot_ == SIZE_MAX) return;
  // The entry is nulled and not erased, because erasing would shift later components and break
  // both their slots and the indexes of a running tick.
  updateGroups_.find(c.updateOrder_)->second[c.engineSlot_] = nullptr;
  c.engineSlot_ = SIZE_MAX;
  componentsHaveGaps_ = true;
}

void Engine::compactComponents() {
  if (!componentsHaveGaps_) return;
  // Empty groups stay: there are only as many as there are execution orders in use.
  for (auto& [order, group] : updateGroups_) {
    // Keeps the remaining components in creation order. From A, null, C it makes A, C, and C's
    // slot goes from 2 to 1. Running this while a tick visits components would make the loop skip
    // some.
    std::erase(group, nullptr);
    for (std::size_t i = 0; i < group.size(); ++i) group[i]->engineSlot_ = i;
  }
  componentsHaveGaps_ = false;
}

void Engine::setUpComponent(Component& c) {
  if (!c.object_->activeInHierarchy_ || c.destroyPending_) return;
  if (!c.awoken_) {
    // Set before the call, so that an awake which reactivates its object or adds components does
    // not lead to a second awake.
    c.awoken_ = true;
    c.awake();
  }
  // Both conditions are read after awake, which may have disabled the component or deactivated its
  // object. A disabled component on an active object is thus awoken but gets no onEnable.
  if (c.enabled_ && c.object_->activeInHierarchy_) c.onEnable();
}

void Engine::refreshActive(SceneObject& object) {
  const SceneObject* p = object.parent_;
  const bool now = object.activeSelf_ && (!p || p->activeInHierarchy_);
  // The recursion ends where nothing changes: a child switched off by its own activeSelf_ stays
  // inactive when its parent is activated, and its subtree is left alone.
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  // Components added by these calls are set up (or not) by addComponent itself.
  const std::size_t count = object.components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component& c = *object.components_[i];
    if (now) {
      setUpComponent(c);
    } else if (c.awoken_) {
      // Components that were never awoken get no onDisable, so the calls stay paired.
      if (c.enabled_) c.onDisable();
      c.stopAllRoutines();  // deactivating the owner ends its routines
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) refreshActive(*object.children_[i]);
}

// With a parent, the copy keeps the original's local values and so moves with the new parent.
// Without one, it takes the world values: a child at local (1,0,0) under an unrotated, unscaled
// parent at (5,0,0) is copied to a root at (6,0,0).
SceneObject& Engine::instantiate(const SceneObject& original, Transform* parent) {
  const Transform& t = original.transform();
  // Placed under the parent already for the set-up calls; then the exact local values.
  SceneObject& copy = parent ? instantiate(original, parent->transformPoint(t.localPosition()),
                                           parent->rotation() * t.localRotation(), parent)
                             : instantiate(original, t.position(), t.rotation());
  if (parent) {
    copy.transform().setLocalPosition(t.localPosition());
    copy.transform().setLocalRotation(t.localRotation());
  }
  return copy;
}

SceneObject& Engine::instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  TreeCopy copy = TreeCopy::of(original);
  copy.copyValues();
  std::unique_ptr<SceneObject> root = std::move(copy.root);
  // Only the root is renamed, and the suffix adds up: a copy of "Bull(Clone)" is called
  // "Bull(Clone)(Clone)".
  root->name_ = original.name() + "(Clone)";
  SceneObject& result = *root;
  if (parent) {
    SceneObject& p = parent->sceneObject();
    root->parent_ = &p;
    root->scene_ = p.scene_;
    p.children_.push_back(std::move(root));
  } else {
    root->scene_ = activeScene_;
    activeScene_->roots_.push_back(std::move(root));
  }
  // Placed after the parent link is made and before bringLive, so that awake and onEnable find the
  // copy in position.
  result.transform_.setPosition(position);
  result.transform_.setRotation(rotation);
  if (result.parent_ && !result.parent_->live_) {
    result.template_ = result.parent_->template_;
  } else {
    bringLive(result, *result.scene_);
  }
  return result;
}


// The delay counts in scaled game time: 2 seconds asked for at time 10 fall due at 12, and a time
// scale of 0 holds them back. Without a delay the object stays in place until the end of the tick,
// and the pending flag makes repeated calls harmless.
void Engine::destroy(SceneObject& object, float delay) {
  if (delay > 0) {
    delayedDestroys_.push_back({time_.time + delay, Ref<SceneObject>(&object), nullptr});
    return;
  }
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingObjectDestroys_.emplace_back(&object);
}

void Engine::destroy(Component& component, float delay) {
  if (delay > 0) {
    delayedDestroys_.push_back({time_.time + delay, nullptr, Ref<Component>(&component)});
    return;
  }
  if (component.destroyPending_) return;
  // The flag also keeps setUpComponent from awaking or enabling a component that is about to go.
  component.destroyPending_ = true;
  pendingComponentDestroys_.emplace_back(&component);
}

void Engine::runDestructions() {
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (it->due <= time_.time + kTolerance) {
      // These calls have no delay and so append only to the pending lists, which keeps the
      // iterator into delayedDestroys_ valid.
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
    // The list is swapped out because onDestroy may call destroy, which would grow the vector
    // being walked. Such additions are handled in the next round.
    std::swap(components, pendingComponentDestroys_);
    for (auto& c : components)
      if (c) destroyNow(*c);
    std::vector<Ref<SceneObject>> objects;
    std::swap(objects, pendingObjectDestroys_);
    for (auto& o : objects)
      if (o) destroyNow(*o);
  }
}

void Engine::destroyNow(Component& c) {
  SceneObject& o = *c.object_;
  if (o.live_ && c.awoken_) {
    if (c.enabled_ && o.activeInHierarchy_) c.onDisable();
    c.onDestroy();
  }
  // Routines, scheduled calls and the update slot are released before the component is deleted, as
  // they would otherwise still lead to it.
  c.stopAllRoutines();
  scheduledCalls_.cancel(c);
  unregisterComponent(c);
  for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
    if (it->get() == &c) {
      o.components_.erase(it);  // the component is deleted here
      break;
    }
}

void Engine::destroyNow(SceneObject& object) {
  if (object.live_) {
    // Disable the whole subtree, then tell every component it is going.
    const std::vector<SceneObject*> order = object.subtree();
    // The first pass finishes before any onDestroy runs, and nothing is deleted until both are
    // done, so a component can still reach the rest of the subtree in either call.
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
        scheduledCalls_.cancel(c);
        unregisterComponent(c);
      }
      o->live_ = false;
    }
  }
  // A child is owned by its parent, a root or a template's root by its scene. Erasing the pointer
  // from the owner's list is what deletes the object.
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

void Engine::dontDestroyOnLoad(SceneObject& object) {
  if (object.parent_) {
    Log::warning("dontDestroyOnLoad only works for root objects: \"" + object.name() + "\" is kept with its root");
    dontDestroyOnLoad(object.transform().root().sceneObject());
    return;
  }
  if (object.scene_ == keptScene_.get()) return;
  auto& roots = object.scene_->roots_;
  for (auto it = roots.begin(); it != roots.end(); ++it)
    if (it->get() == &object) {
      // Ownership is taken out before the erase, which would otherwise delete the object. Its
      // components stay registered, so the move triggers no onDisable or awake.
      std::unique_ptr<SceneObject> moved = std::move(*it);
      roots.erase(it);
      keptScene_->roots_.push_back(std::move(moved));
      break;
    }
  object.setSceneOfSubtree(keptScene_.get());
}

// Returns the first active object with exactly this name, searching the loaded scenes in order and
// then the kept objects. The visitor returns false on a match to end the walk.
SceneObject* Engine::find(std::string_view name) const {
  SceneObject* found = nullptr;
  auto match = [&](const SceneObject& o) {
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

std::size_t Engine::liveObjectCount() const {
  std::size_t n = 0;
  auto count = [&](const SceneObject&) {
    ++n;
    return true;
  };
  for (const auto& scene : scenes_)
    for (const auto& root : scene->roots_) root->visit(true, count);
  for (const auto& root : keptScene_->roots_) root->visit(true, count);
  return n;
}

// ---------------------------------------------------------------- scenes

void Engine::loadScene(int buildIndex, LoadSceneMode mode) { requestLoad(buildIndex, "", mode, nullptr); }
void Engine::loadScene(const std::string& name, LoadSceneMode mode) { requestLoad(-1, name, mode, nullptr); }

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  requestLoad(buildIndex, "", mode, op);
  return op;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  requestLoad(-1, name, mode, op);
  return op;
}

void Engine::requestLoad(int buildIndex, const std::string& name, LoadSceneMode mode,
                         std::shared_ptr<AsyncOperation> op) {
  const BuildList::Entry* entry = nullptr;
  // An empty name means the load goes by index; otherwise the index found for the name replaces
  // the one passed in.
  if (name.empty()) {
    entry = buildList_.at(buildIndex);
    if (!entry) {
      Log::error("cannot load scene with build index " + std::to_string(buildIndex) + ": the build list has " +
                 std::to_string(buildList_.size()) + " scene(s)");
    }
  } else if (auto index = buildList_.indexOf(name)) {
    buildIndex = *index;
    entry = buildList_.at(buildIndex);
  } else {
    Log::error("cannot load scene \"" + name + "\": it is not in the build list");
  }
  if (!entry) {
    // The caller of loadSceneAsync then receives a handle that has already completed.
    if (op) op->complete(false);
    return;
  }
  loadRequests_.push_back({entry->path, entry->name, buildIndex, mode, std::move(op), time_.frameCount});
}

void Engine::runLoads() {
  std::vector<LoadRequest> requests;
  // A load requested by components of a scene being loaded here lands in the emptied list and
  // waits for the next tick.
  std::swap(requests, loadRequests_);
  for (LoadRequest& r : requests) {
    // An asynchronous load takes at least one frame tick.
    if (r.operation && r.frameRequested == time_.frameCount) {
      loadRequests_.push_back(std::move(r));
      continue;
    }
    try {
      loadSceneFileNow(r.path, r.buildIndex, r.mode);
      if (r.operation) r.operation->complete(true);
    } catch (const LoadError& e) {
      Log::error(std::string("scene load failed, the running scene stays: ") + e.what());
      if (r.operation) r.operation->complete(false);
    }
  }
}

Scene& Engine::loadSceneFileNow(const std::string& path, int buildIndex, LoadSceneMode mode) {
  std::unique_ptr<Scene> scene = SceneReader::load(path, buildIndex);  // throws before anything changes
  return addScene(std::move(scene), mode);
}

Scene& Engine::addScene(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    std::vector<std::unique_ptr<Scene>> old;
    // While the old scenes are being unloaded scenes_ is empty, so a find from their onDestroy
    // searches only the kept objects.
    std::swap(old, scenes_);
    for (auto& s : old) unloadScene(*s);
    old.clear();
    // The update list keeps its gaps until the end of the frame tick, so that a
    // load in the middle of a tick does not move the components being visited.
  }
  Scene& added = *scene;
  scenes_.push_back(std::move(scene));
  // The scene is listed and made active before its objects are set up, so that find can search it
  // and roots created by an awake go into it.
  if (mode == LoadSceneMode::Single) activeScene_ = &added;
  // Index loop: set-up calls may create more roots in this scene.
  std::vector<SceneObject*> roots;
  for (auto& r : added.roots_) roots.push_back(r.get());
  // Roots come live one after another: an awake in the first runs before the second root's
  // components are registered.
  for (SceneObject* r : roots) bringLive(*r, added);
  return added;
}

// Takes the front root until none is left, because onDestroy may add roots to this scene while it
// is emptied. The loop relies on destroyNow erasing the root it is given. Templates go last and
// get no calls, as they were never live.
void Engine::unloadScene(Scene& scene) {
  while (!scene.roots_.empty()) destroyNow(*scene.roots_.front());
  scene.templates_.clear();
}

}  // namespace engine
