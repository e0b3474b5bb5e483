#pragma once
// The runtime: owns the loaded scenes, the live components in update order,
// time, input, random, stored settings, the dispatcher, timed routines and
// scheduled calls, and runs the frame tick:
//   1 time  2 input (the frame begun, the source polled, touches worked on the
//   UI buttons, then the input step's hook)  3 dispatcher  4 physics (fixed
//   steps)  5 start  6 update  7 routines, then scheduled calls  8 late update
//   9 drawing  10 end of frame (destructions that are due, then a pending scene load).
//
// Update order: start, fixedUpdate, update and lateUpdate reach components by
// their type's execution order (lower first; TypeInfo::executionOrder, 0 unless
// the type says otherwise), and in creation order among equal orders. Components
// that read input (the controller, road movement) come first, so that what they
// raise reaches its listeners in the same frame tick, whatever the order of the
// objects in the scene file.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/ScheduledCalls.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/Scene.h"
#include "engine/util/MainThreadDispatcher.h"
#include "engine/util/Random.h"

namespace engine {

class Settings;
class AsyncOperation;
class PhysicsWorld;
class UiPointer;

enum class LoadSceneMode { Single, Additive };

class Engine {
 public:
  // The new engine becomes the current one; there is one at a time.
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine& current();
  static bool exists();

  // ---- the frame tick ----
  // One frame tick; `step` is the real (desktop) or fixed (headless) frame step before scaling.
  void tick(float step);
  TimeState& time() { return time_; }
  InputState& input() { return input_; }
  Random& random() { return random_; }
  MainThreadDispatcher& dispatcher() { return dispatcher_; }
  RoutineScheduler& routines() { return routines_; }
  ScheduledCalls& scheduledCalls() { return scheduledCalls_; }
  Settings& settings();
  // The physics world, made on first use; it installs itself as the physics step (engine/physics).
  PhysicsWorld& physics();
  // The touches' work on the UI buttons, made when the first button comes live;
  // it installs itself as the UI's input step (engine/ui).
  UiPointer& uiPointer();
  void setSettings(std::unique_ptr<Settings> settings);
  void setInputSource(InputSource* source) { inputSource_ = source; }
  // Filled by other layers: the UI's input step, the application's (script
  // commands) after it, the physics step, drawing.
  std::function<void(const InputState& input)> uiInputStep;
  std::function<void(std::uint64_t frame)> onInputStep;
  std::function<void(float fixedStep)> physicsStep;
  std::function<void()> onDraw;

  // ---- objects ----
  SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
  SceneObject& instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                           Transform* parent = nullptr);
  void destroy(SceneObject& object, float delay = 0);
  void destroy(Component& component, float delay = 0);
  void dontDestroyOnLoad(SceneObject& object);
  SceneObject* find(std::string_view name) const;
  std::size_t liveObjectCount() const;
  // Live components in update order (destroyed ones are skipped).
  template <class F>
  void forEachComponent(F&& f) const {
    for (const auto& [order, group] : updateGroups_)
      for (Component* c : group)
        if (c) f(*c);
  }

  // ---- scenes ----
  BuildList& buildList() { return buildList_; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene& activeScene() const { return *activeScene_; }
  // The objects kept across scene loads.
  Scene& keptScene() const { return *keptScene_; }
  void setActiveScene(Scene& scene) { activeScene_ = &scene; }
  // Loads happen at the end of the frame tick (the running scene stays if the file cannot be loaded).
  void loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Completes at the end of the next frame tick; a routine can co_await the handle.
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads a scene file now, before the first frame tick (the runner and tests). Throws LoadError.
  Scene& loadSceneFileNow(const std::string& path, int buildIndex = -1, LoadSceneMode mode = LoadSceneMode::Single);
  // Adds a built scene now and brings it live.
  Scene& addScene(std::unique_ptr<Scene> scene, LoadSceneMode mode);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  struct LoadRequest {
    std::string path;
    std::string name;
    int buildIndex;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;  // null for an immediate load
    std::uint64_t frameRequested;
  };
  struct DelayedDestroy {
    double due;
    Ref<SceneObject> object;
    Ref<Component> component;
  };

  void requestLoad(int buildIndex, const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op);
  void runLoads();
  void runDestructions();
  void runFixedSteps();
  // Calls f for each component that takes part in this frame tick, in update order.
  template <class F>
  void forEachInTick(F&& f);

  void attach(std::unique_ptr<SceneObject> object, Transform* parent);
  void bringLive(SceneObject& root, Scene& scene);
  void registerComponent(Component& c);
  void unregisterComponent(Component& c);
  void setUpComponent(Component& c);  // awake, then onEnable
  void refreshActive(SceneObject& object);
  void destroyNow(SceneObject& object);
  void destroyNow(Component& component);
  void unloadScene(Scene& scene);
  void compactComponents();

  TimeState time_;
  InputState input_;
  Random random_;
  MainThreadDispatcher dispatcher_;
  RoutineScheduler routines_;
  ScheduledCalls scheduledCalls_;
  std::unique_ptr<Settings> settings_;
  InputSource* inputSource_ = nullptr;
  BuildList buildList_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> keptScene_;  // objects kept across scene loads
  Scene* activeScene_ = nullptr;
  // Live components by their type's execution order, each group in creation order.
  std::map<std::int32_t, std::vector<Component*>> updateGroups_;
  // Each group with its size when the frame tick began: the components that take part in it.
  std::vector<std::pair<std::vector<Component*>*, std::size_t>> tickMembers_;
  bool componentsHaveGaps_ = false;
  std::vector<Ref<SceneObject>> pendingObjectDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<LoadRequest> loadRequests_;
  // shared_ptr: its deleter is fixed where the world is made, so the type may stay incomplete here.
  std::shared_ptr<PhysicsWorld> physics_;
  std::shared_ptr<UiPointer> uiPointer_;
};

}  // namespace engine
