#pragma once
// The live object world: the loaded scenes, the scene of kept objects, the live
// components in creation order, and the lifecycle that moves objects and
// components through it (attach, bring live, activate, destroy now or later,
// unload). Timed routines and scheduled calls belong to the runtime above; the
// world asks for them through the few operations it declares for it to provide.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Component;
class Transform;

class World {
 public:
  // The world of the running engine; there is one at a time.
  static World& current();
  static bool exists();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects ----
  // Takes a detached object tree in under `parent`, or as a root of the active scene.
  void attach(std::unique_ptr<SceneObject> object, Transform* parent);
  // A detached copy placed at a world position and rotation; live unless its parent is a template.
  SceneObject& place(std::unique_ptr<SceneObject> copy, Vector3 position, Quaternion rotation, Transform* parent);
  void destroy(SceneObject& object, float delay = 0);
  void destroy(Component& component, float delay = 0);
  // A clone that may have been refused (nullptr) is nothing to destroy.
  void destroy(SceneObject* object, float delay = 0) {
    if (object) destroy(*object, delay);
  }
  void dontDestroyOnLoad(SceneObject& object);
  SceneObject* find(std::string_view name) const;
  std::size_t liveObjectCount() const { return liveObjects_; }
  // Live components in update order (destroyed ones are skipped).
  template <class F>
  void forEachComponent(F&& f) const {
    for (const auto& [order, group] : updateGroups_)
      for (Component* c : group)
        if (c) f(*c);
  }

  // ---- scenes ----
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene& activeScene() const { return *activeScene_; }
  // The objects kept across scene loads.
  Scene& keptScene() const { return *keptScene_; }
  void setActiveScene(Scene& scene) { activeScene_ = &scene; }
  // Adds a built scene now and brings it live; a single load unloads the others first.
  Scene& addScene(std::unique_ptr<Scene> scene, bool single);

  // ---- asked by objects and components ----
  void componentAdded(Component& component);
  void componentGone(Component& component);
  void liveObjectGone() { --liveObjects_; }
  void activeChanged(SceneObject& object);

  // Provided by the runtime: timed routines and scheduled calls, and the game clock.
  virtual RoutineHandle startRoutine(Routine routine, std::vector<RoutineHandle>& ownerRoutines) = 0;
  virtual void stopRoutine(RoutineHandle handle) = 0;
  virtual bool isRoutineRunning(RoutineHandle handle) const = 0;
  virtual void scheduleCall(Component& component, std::string_view operation, float delay, float period) = 0;
  virtual void cancelCalls(const Component& component) = 0;
  virtual void cancelCalls(const Component& component, std::string_view operation) = 0;
  virtual bool callsScheduled(const Component& component) const = 0;
  virtual bool callsScheduled(const Component& component, std::string_view operation) const = 0;

 protected:
  World();
  virtual ~World();
  virtual double gameTime() const = 0;

  // End of a frame tick: destructions that are due (those they cause too).
  void runDestructions();
  // Closes the gaps that destructions left in the update list.
  void compactComponents();
  // Destroys every object and template of the scene now.
  void unloadScene(Scene& scene);
  // Ends every scene (the runtime's destructor, while its services still stand).
  void unloadAll();

  // Update order: start, fixedUpdate, update and lateUpdate reach components by their
  // type's execution order (lower first; 0 unless the type says otherwise), and in
  // creation order among equal orders. Components that read input (the controller,
  // road movement) come first, so that what they raise reaches its listeners in the
  // same frame tick, whatever the order of the objects in the scene file.
  //
  // The frame tick's members: the components registered when it began. Those created
  // later in the tick take part from the next one.
  void beginTickMembers();
  // The start call of every member that is live and has not started.
  void startComponents();
  // `call` on every started, enabled member on an active object.
  void callComponents(void (Component::*call)());

 private:
  struct DelayedDestroy {
    double due;
    Ref<SceneObject> object;
    Ref<Component> component;
  };

  void bringLive(SceneObject& root, Scene& scene);
  void registerComponent(Component& c);
  void unregisterComponent(Component& c);
  void setUpComponent(Component& c);  // awake, then onEnable
  void destroyNow(SceneObject& object);
  void destroyNow(Component& component);

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> keptScene_;  // objects kept across scene loads
  Scene* activeScene_ = nullptr;
  // Live components by their type's execution order, each group in creation order.
  std::map<std::int32_t, std::vector<Component*>> updateGroups_;
  // Each group with its size when the frame tick began.
  std::vector<std::pair<std::vector<Component*>*, std::size_t>> tickMembers_;
  std::size_t liveObjects_ = 0;
  bool componentsHaveGaps_ = false;
  std::vector<Ref<SceneObject>> pendingObjectDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  std::vector<DelayedDestroy> delayedDestroys_;
};

}  // namespace engine
