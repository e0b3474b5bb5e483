#pragma once
// The runtime: the object world (engine/core/World) with time, input, random,
// stored settings, the dispatcher, timed routines, scheduled calls and scene
// loading, and the frame tick:
//   1 time  2 input (the frame begun, the source polled, touches worked on the
//   UI buttons, then the input step's hook)  3 dispatcher  4 physics (fixed
//   steps)  5 start  6 update  7 routines, then scheduled calls  8 late update
//   9 drawing  10 end of frame (destructions that are due, then a pending scene load).
// Start and the updates reach components in update order (engine/core/World).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/ScheduledCalls.h"
#include "engine/scene/BuildList.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/math/Random.h"

namespace engine {

class Settings;
class AsyncOperation;
class PhysicsWorld;
class UiPointer;

enum class LoadSceneMode { Single, Additive };

class Engine : public World {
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
  // Told the error of a scene load that failed (the running scene stayed), after its log line.
  std::function<void(const std::string& error)> onLoadFailed;

  // ---- objects ----
  // A clone of an object tree (a template or a live object). A clone that would make more than
  // kMaxClonedObjectsPerTick objects in one frame tick, or more than kMaxLiveObjects live objects,
  // is refused: nullptr, and the game goes on. The first refusal in a frame tick is an error line
  // naming the original.
  static constexpr std::size_t kMaxClonedObjectsPerTick = 10000;
  static constexpr std::size_t kMaxLiveObjects = 100000;
  SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr);
  SceneObject* instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                           Transform* parent = nullptr);

  // ---- scenes ----
  BuildList& buildList() { return buildList_; }
  // Loads happen at the end of the frame tick (the running scene stays if the file cannot be loaded).
  void loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // By the scene's own name, else its file name (BuildList::indexOf).
  void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads the active scene's own file again, as the only scene: the restart of a game.
  void reloadActiveScene();
  // Completes at the end of the next frame tick; a routine can co_await the handle.
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads a scene file now, before the first frame tick (the runner and tests). Throws LoadError.
  Scene& loadSceneFileNow(const std::string& path, int buildIndex = -1, LoadSceneMode mode = LoadSceneMode::Single);
  // Adds a built scene now and brings it live.
  Scene& addScene(std::unique_ptr<Scene> scene, LoadSceneMode mode);

  // The application is asked to end after this frame tick (the runner stops ticking).
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // What components ask of the runtime.
  RoutineHandle startRoutine(Routine routine, std::vector<RoutineHandle>& ownerRoutines) override;
  void stopRoutine(RoutineHandle handle) override;
  bool isRoutineRunning(RoutineHandle handle) const override;
  void scheduleCall(Component& component, std::string_view operation, float delay, float period) override;
  void cancelCalls(const Component& component) override;
  void cancelCalls(const Component& component, std::string_view operation) override;
  bool callsScheduled(const Component& component) const override;
  bool callsScheduled(const Component& component, std::string_view operation) const override;

 protected:
  double gameTime() const override { return time_.time; }

 private:
  struct LoadRequest {
    std::string path;
    std::string name;
    int buildIndex;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;  // null for an immediate load
    std::uint64_t frameRequested;
  };

  void requestLoad(int buildIndex, const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op);
  void runLoads();
  void runFixedSteps();
  void restartFixedClock(double at);
  bool mayClone(const SceneObject& original);
  // The first time game time is dropped, a warning; later drops go unreported.
  void reportDroppedTime(const std::string& what);

  TimeState time_;
  InputState input_;
  Random random_;
  MainThreadDispatcher dispatcher_;
  RoutineScheduler routines_;
  ScheduledCalls scheduledCalls_;
  std::unique_ptr<Settings> settings_;
  InputSource* inputSource_ = nullptr;
  BuildList buildList_;
  std::vector<LoadRequest> loadRequests_;
  // shared_ptr: its deleter is fixed where the world is made, so the type may stay incomplete here.
  std::shared_ptr<PhysicsWorld> physics_;
  std::shared_ptr<UiPointer> uiPointer_;
  bool quitRequested_ = false;
  bool reportedDroppedTime_ = false;
  std::uint64_t cloneTick_ = 0;  // the frame tick that clonedThisTick_ counts
  std::size_t clonedThisTick_ = 0;
  bool reportedRefusal_ = false;  // in the frame tick cloneTick_
};

}  // namespace engine
