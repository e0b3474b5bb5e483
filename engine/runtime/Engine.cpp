#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "engine/core/Component.h"
#include "engine/base/Log.h"
#include "engine/scene/TreeCopy.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneReader.h"
#include "engine/storage/Settings.h"
#include "engine/base/LoadError.h"

namespace engine {

namespace {
Engine* currentEngine = nullptr;
// At most this much game time is caught up with fixed steps in one frame tick.
constexpr double kMaximumFixedCatchUp = 1.0 / 3.0;
// A tick never runs more fixed steps than this, however small the fixed step (the catch-up
// allows 16 of the default 0.02 s).
constexpr int kMaximumFixedStepsPerTick = 1000;
constexpr double kTolerance = 1e-9;

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
}  // namespace

Engine::Engine() { currentEngine = this; }

Engine::~Engine() {
  unloadAll();
  routines_.stopAll();
  currentEngine = nullptr;
}

Engine& Engine::current() {
  if (!currentEngine) throw std::logic_error("no engine exists");
  return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

Settings& Engine::settings() {
  if (!settings_) settings_ = std::make_unique<Settings>(Settings::defaultPath());
  return *settings_;
}

void Engine::setSettings(std::unique_ptr<Settings> settings) { settings_ = std::move(settings); }

// ---------------------------------------------------------------- frame tick

void Engine::tick(float step) {
  // Components created from here on (input step, tasks, fixed steps, ...) take
  // part from the next frame tick: start, update and late update see only these.
  beginTickMembers();

  // 1. Time.
  time_.unscaledDeltaTime = step;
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
  startComponents();

  // 6. Update.
  callComponents(&Component::update);

  // 7. Timed routines, then scheduled calls.
  routines_.resumeDue();
  scheduledCalls_.runDue();

  // 8. Late update.
  callComponents(&Component::lateUpdate);

  // 9. Drawing.
  if (onDraw) onDraw();

  // 10. End of frame.
  runDestructions();
  runLoads();
  compactComponents();
}

void Engine::runFixedSteps() {
  const double step = time_.fixedDeltaTime;
  if (!(step > 0) || !std::isfinite(time_.time)) return;
  // The usual maximum time step of a game loop: game time beyond the catch-up is dropped.
  const double catchUp = std::max(kMaximumFixedCatchUp, step);
  if (time_.time - time_.fixedTime > catchUp) {
    reportDroppedTime("fixed steps fell " + seconds(time_.time - time_.fixedTime) +
                      " s behind the game time; the excess beyond " + seconds(catchUp) + " s is dropped");
    restartFixedClock(time_.time - catchUp);
  }
  // The catch-up bounds the steps of a tick. Where the clock's doubles no longer tell one step from
  // the next (game time near 2^48 s, or after a drop from 1e20 s), the count bounds them instead.
  const int mostSteps = static_cast<int>(std::clamp(std::floor(catchUp / step + kTolerance), 1.0,
                                                    static_cast<double>(kMaximumFixedStepsPerTick)));
  const float frameStep = time_.deltaTime;
  for (int done = 0;; ++done) {
    const double next = time_.fixedStart + static_cast<double>(time_.fixedSteps + 1) * step;
    if (next > time_.time + kTolerance) break;
    if (done == mostSteps) {
      reportDroppedTime("more fixed steps were due than one frame tick runs (" + std::to_string(mostSteps) +
                        "); the rest are dropped");
      restartFixedClock(time_.time);
      break;
    }
    ++time_.fixedSteps;
    time_.fixedTime = next;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    // Components created since the tick began have not started, so the tick's members are all there is.
    callComponents(&Component::fixedUpdate);
    if (physicsStep) physicsStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    time_.deltaTime = frameStep;
  }
}

void Engine::restartFixedClock(double at) {
  time_.fixedStart = at;
  time_.fixedSteps = 0;
  time_.fixedTime = at;
}

void Engine::reportDroppedTime(const std::string& what) {
  if (reportedDroppedTime_) return;
  reportedDroppedTime_ = true;
  Log::warning(what + " (reported once per run)");
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::instantiate(const SceneObject& original, Transform* parent) {
  const Transform& t = original.transform();
  // Placed under the parent already for the set-up calls; then the exact local values.
  SceneObject* copy = parent ? instantiate(original, parent->transformPoint(t.localPosition()),
                                           parent->rotation() * t.localRotation(), parent)
                             : instantiate(original, t.position(), t.rotation());
  if (copy && parent) {
    copy->transform().setLocalPosition(t.localPosition());
    copy->transform().setLocalRotation(t.localRotation());
  }
  return copy;
}

SceneObject* Engine::instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!mayClone(original)) return nullptr;
  TreeCopy copy = TreeCopy::of(original);
  copy.copyValues();
  copy.root->setName(original.name() + "(Clone)");
  return &place(std::move(copy.root), position, rotation, parent);
}

bool Engine::mayClone(const SceneObject& original) {
  if (cloneTick_ != time_.frameCount) {
    cloneTick_ = time_.frameCount;
    clonedThisTick_ = 0;
    reportedRefusal_ = false;
  }
  const std::size_t objects = original.treeSize();
  const std::size_t live = std::min(liveObjectCount(), kMaxLiveObjects);
  std::string limit;
  if (objects > kMaxClonedObjectsPerTick - clonedThisTick_)
    limit = "more than " + std::to_string(kMaxClonedObjectsPerTick) + " objects cloned in one frame tick";
  else if (objects > kMaxLiveObjects - live)
    limit = "more than " + std::to_string(kMaxLiveObjects) + " live objects";
  if (!limit.empty()) {
    // One line per frame tick: a runaway template can try thousands of clones in one.
    if (!reportedRefusal_) {
      reportedRefusal_ = true;
      Log::error("clone of \"" + original.name() + "\" (" + std::to_string(objects) + " objects) refused: it would make " +
                 limit + " (the limit; further refusals in this frame tick are not reported)");
    }
    return false;
  }
  clonedThisTick_ += objects;
  return true;
}

// ---------------------------------------------------------------- routines and scheduled calls

RoutineHandle Engine::startRoutine(Routine routine, std::vector<RoutineHandle>& ownerRoutines) {
  return routines_.start(std::move(routine), &ownerRoutines);
}
void Engine::stopRoutine(RoutineHandle handle) { routines_.stop(handle); }
bool Engine::isRoutineRunning(RoutineHandle handle) const { return routines_.isRunning(handle); }
void Engine::scheduleCall(Component& component, std::string_view operation, float delay, float period) {
  scheduledCalls_.schedule(component, operation, delay, period);
}
void Engine::cancelCalls(const Component& component) { scheduledCalls_.cancel(component); }
void Engine::cancelCalls(const Component& component, std::string_view operation) {
  scheduledCalls_.cancel(component, operation);
}
bool Engine::callsScheduled(const Component& component) const { return scheduledCalls_.isScheduled(component); }
bool Engine::callsScheduled(const Component& component, std::string_view operation) const {
  return scheduledCalls_.isScheduled(component, operation);
}

// ---------------------------------------------------------------- scenes

void Engine::loadScene(int buildIndex, LoadSceneMode mode) { requestLoad(buildIndex, "", mode, nullptr); }
void Engine::loadScene(const std::string& name, LoadSceneMode mode) { requestLoad(-1, name, mode, nullptr); }

void Engine::reloadActiveScene() {
  const Scene& running = activeScene();
  if (running.path().empty()) {
    Log::error("cannot reload the scene \"" + running.name() + "\": it was not loaded from a file");
    return;
  }
  loadRequests_.push_back({running.path(), running.name(), running.buildIndex(), LoadSceneMode::Single, nullptr,
                           time_.frameCount});
}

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
    if (op) op->complete(false);
    return;
  }
  loadRequests_.push_back({entry->path, entry->name, buildIndex, mode, std::move(op), time_.frameCount});
}

void Engine::runLoads() {
  std::vector<LoadRequest> requests;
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
      if (onLoadFailed) onLoadFailed(e.what());
      if (r.operation) r.operation->complete(false);
    }
  }
}

Scene& Engine::loadSceneFileNow(const std::string& path, int buildIndex, LoadSceneMode mode) {
  std::unique_ptr<Scene> scene = SceneReader::load(path, buildIndex);  // throws before anything changes
  return addScene(std::move(scene), mode);
}

Scene& Engine::addScene(std::unique_ptr<Scene> scene, LoadSceneMode mode) {
  return World::addScene(std::move(scene), mode == LoadSceneMode::Single);
}

}  // namespace engine
