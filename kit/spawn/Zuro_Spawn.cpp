/*
 * Switching on starts two routines that keep going by starting a fresh copy of themselves: one
 * runs a spawn cycle, the other steps the spawn rate. A cycle picks a template, a point and a
 * rotation for each slot, clones, and records the results in lists that the queries hand out by
 * reference. Its progress lives in members, so a successor can finish a cycle that was held.
 * Custom series run beside it and share the template selector, the try counter and the list of
 * active clones, but raise no events and leave the per-cycle lists alone.
 */
#include "kit/spawn/Zuro_Spawn.h"

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/describe/Describe.h"

ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Spawn::SpawnShapeType, "Circle", "Square")
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Spawn::CyclesType, "LoopForever", "LimittedCycles")
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Spawn::SpawnType, "DividedByCycleTime", "SingleSwarm")
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Spawn::SelectObjectType, "Random", "Loop")
ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Spawn::RotationSettings, "NoRotation", "LookAtInsideShape", "LookAtOutSideShape",
          "NoTargetPoint_Random")

namespace Velk::ZURO_KIT {

using engine::SceneObject;
using engine::Vector3;

namespace {

// Keeps the survivors in cloning order, which GetLastSpawnedObject() needs to find the latest one
// at the back.
void removeDestroyed(std::vector<engine::Ref<SceneObject>>& clones) {
  std::erase_if(clones, [](const engine::Ref<SceneObject>& clone) { return !clone; });
}

// Nearest multiple of 0.1, a tie going to the even digit. The float is widened
// first: ten times a float is exact in a double, so only true ties are ties.
float roundToTenths(float value) {
  const double tenths = static_cast<double>(value) * 10.0;
  double rounded = std::round(tenths);
  // std::round sends halves away from zero, so ties are redone on half the value: 0.25 gives 2.5,
  // then 2 * round(1.25) = 2, thus 0.2, while 0.75 gives 0.8.
  if (std::fabs(tenths - std::trunc(tenths)) == 0.5) rounded = 2.0 * std::round(tenths / 2.0);
  return static_cast<float>(rounded / 10.0);
}

// Written so that a NaN, which fails the comparison, also becomes the minimum.
float atLeast(float value, float minimum) { return value > minimum ? value : minimum; }

}  // namespace

ZURO_DEFINE_COMPONENT(Zuro_Spawn)

void Zuro_Spawn::describe(engine::TypeBuilder<Zuro_Spawn>& t) {
  using C = Zuro_Spawn;
  t.field("EnableOnStart", &C::EnableOnStart)
      .header("Main Settings")
      .field("SpawnObjectList", &C::SpawnObjectList)
      .field("SelectType", &C::SelectType)
      .field("AsChildTo", &C::AsChildTo)
      .field("SpawnShape", &C::SpawnShape)
      .header("Spawn Position Settings")
      .field("IgnoredPositionsLayers", &C::IgnoredPositionsLayers)
      .field("InnerScale", &C::InnerScale)
      .field("OuterScale", &C::OuterScale)
      .field("Hight", &C::Hight)
      .field("EnableSnap", &C::EnableSnap)
      .header("Snap Position")
      .field("GridSize", &C::GridSize)
      .field("RepeatSystem", &C::RepeatSystem)
      .header("Spawn Cycle Settings")
      .field("AmountSystem", &C::AmountSystem)
      .field("SpawnRatePerCycle", &C::SpawnRatePerCycle)
      .field("CycleTime", &C::CycleTime)
      .field("RestTimeBetweenCycles", &C::RestTimeBetweenCycles)
      .field("NumberOfCycles", &C::NumberOfCycles)
      .field("FirstCycleDelay", &C::FirstCycleDelay)
      .field("EnableRateAccelerator", &C::EnableRateAccelerator)
      .header("Spawn Rate Accelerator")
      .field("TargetSpawnRate", &C::TargetSpawnRate)
      .field("AddedAmount", &C::AddedAmount)
      .field("UpdateTime", &C::UpdateTime)
      .field("TargetRotation", &C::TargetRotation)
      .header("Object Rotation Settings")
      .field("RandomRange_Minimum", &C::RandomRange_Minimum)
      .field("RandomRange_Maximum", &C::RandomRange_Maximum)
      .field("LimitActiveObjectsInScene", &C::LimitActiveObjectsInScene)
      .header("Number Of Objects Control")
      .field("MaxNumberInScene", &C::MaxNumberInScene)
      .field("CurrentActiveObjects", &C::CurrentActiveObjects)
      .readOnly()
      .field("TotalSpawnedObjects", &C::TotalSpawnedObjects)
      .readOnly()
      .field("OnCycleStart", &C::OnCycleStart)
      .header("Events Section")
      .field("OnCycleEnd", &C::OnCycleEnd)
      .field("OnSpawnCalledEvent", &C::OnSpawnCalledEvent)
      .field("EnableDebug", &C::EnableDebug)
      .header("Debug Settings")
      .field("HideEdges", &C::HideEdges)
      .field("CircleSegments", &C::CircleSegments)
      .field("SquareInnerSegmentsX4", &C::SquareInnerSegmentsX4)
      .field("xSnapPointScale", &C::xSnapPointScale)
      .field("EdgeColor", &C::EdgeColor)
      .field("PointColor", &C::PointColor)
      .op("EnableState", &C::EnableState)
      .op("CreateCustomCycle", &C::CreateCustomCycle)
      .op("GeneratePoint", &C::GeneratePoint)
      .op("GenerateEulerAngle", &C::GenerateEulerAngle)
      .op("GenerateQuaternion", &C::GenerateQuaternion)
      .op("GetAllActiveOjectsInScene", &C::GetAllActiveOjectsInScene)
      .op("GetCurrentSpawnedObjects", &C::GetCurrentSpawnedObjects)
      .op("GetLastSpawnedObject", &C::GetLastSpawnedObject)
      .op("GetCurrentSpawnedPoints", &C::GetCurrentSpawnedPoints)
      .op("GetCurrentSpawnAngles", &C::GetCurrentSpawnAngles);
}

// ---------------------------------------------------------------- enabling

void Zuro_Spawn::start() { EnableState(EnableOnStart); }

void Zuro_Spawn::EnableState(bool enable) {
  // A repeated switch must not start a second pair of routines beside the running one.
  if (enable == enable_) return;
  enable_ = enable;
  // The local copy is needed because the cycle runs up to its first wait inside startRoutine(),
  // where a listener can change the counter.
  const std::uint32_t change = ++enableChanges_;
  if (enable) {
    startRoutine(MainSpawnCycle());
    // A listener of the first cycle start may already have switched the spawner again.
    if (change == enableChanges_) startRoutine(AccelerationControl());
  } else {
    // This also ends custom series in progress. The slot and cycle counters are kept, so switching
    // on again continues from them.
    stopAllRoutines();
  }
}

// ---------------------------------------------------------------- cycles

engine::Routine Zuro_Spawn::MainSpawnCycle() {
  // Event listeners and the clones' set-up calls may switch the spawner off or on
  // again; this run then does nothing more, even before its next wait.
  const std::uint32_t run = enableChanges_;
  // Compares the counter, not enable_: after a switch off and on again enable_ is true as before,
  // yet a newer run has taken over.
  const auto switched = [this, run] { return run != enableChanges_; };
  bool waited = false;

  OnCycleStart.invoke();
  if (switched()) co_return;
  // activate_ is still false only before the spawner's first slot, so FirstCycleDelay is not
  // repeated on later cycles. Later swarms wait the whole CycleTime here, while divided cycles
  // wait a share of it at each slot.
  if (!activate_) {
    co_await engine::waitSeconds(FirstCycleDelay);
    waited = true;
  } else if (AmountSystem == SpawnType::SingleSwarm) {
    co_await engine::waitSeconds(CycleTime);
    waited = true;
  }
  // Destroyed clones are dropped before the limit is tested below; those destroyed later in this
  // run still count against it.
  removeDestroyed(ActiveObjectsInScene);
  // Cleared after the wait, so the results of the previous cycle stay readable until this one
  // begins to spawn.
  CurrentSpawnObjects.clear();
  CurrentSpawnPoints.clear();
  CurrentSpawnAngles.clear();

  // The rate is read afresh for each slot, so a step of the accelerator can lengthen or shorten a
  // cycle under way.
  while (spawnCounter_ < SpawnRatePerCycle) {
    // Gives each slot its full number of tries; a failure left standing would otherwise carry over
    // to the next slot.
    falseTryCounter_ = 0;
    ++spawnCounter_;  // the slot is used, whatever follows
    if (AmountSystem == SpawnType::DividedByCycleTime && activate_) {
      // A CycleTime of 3 and a rate of 4 give 0.75 seconds per slot. The rate is at least 1 here,
      // since the loop was entered with a counter of 0 or more.
      co_await engine::waitSeconds(CycleTime / static_cast<float>(SpawnRatePerCycle));
      waited = true;
    }
    activate_ = true;
    // The held slot stays used: at a rate of 4, a hold at the second slot leaves two for the
    // successor. The signed 64-bit comparison keeps a negative maximum negative.
    if (LimitActiveObjectsInScene &&
        static_cast<std::int64_t>(ActiveObjectsInScene.size()) >= static_cast<std::int64_t>(MaxNumberInScene)) {
      // Held: a fresh run raises OnCycleStart again and prunes.
      startRoutine(MainSpawnCycle());
      // Ends this run right after starting its successor, so that two main cycles do not spawn
      // side by side.
      co_return;
    }
    // From here to the cloning there is no wait, because a custom series could change selector_ in
    // between. In Loop order the selector advances even if the point then fails.
    selectTemplate();
    const Vector3 point = PositionGenerator();
    // A failed slot records nothing and raises no spawn event.
    if (pointGenerationFailed()) continue;
    const Vector3 angles = RotationGenerator(point);
    // Point and angles are stored even if no clone follows, so their indices need not match those
    // of CurrentSpawnObjects.
    CurrentSpawnPoints.push_back(point);
    CurrentSpawnAngles.push_back(angles);
    // With no templates the cycle still runs, and listeners can use the points alone.
    if (!SpawnObjectList.empty()) {
      SceneObject* original = selectedTemplate();
      if (SceneObject* clone = original ? cloneSelected(*original, point, angles) : nullptr) {
        ActiveObjectsInScene.emplace_back(clone);
        CurrentSpawnObjects.emplace_back(clone);
        ++TotalSpawnedObjects;
        CurrentActiveObjects = static_cast<std::int32_t>(ActiveObjectsInScene.size());
      }
    }
    OnSpawnCalledEvent.invoke(point);
    // One test covers both the clone's set-up calls and the listeners of the event above.
    if (switched()) co_return;
  }

  OnCycleEnd.invoke();
  if (switched()) co_return;
  spawnCounter_ = 0;
  ++cycleCounter_;
  if (RestTimeBetweenCycles > 0) {
    co_await engine::waitSeconds(RestTimeBetweenCycles);
    waited = true;
  }
  // The cycle just finished is already counted, so with NumberOfCycles 3 the third one ends the
  // series. Cycles from earlier enablings count too.
  if (RepeatSystem == CyclesType::LoopForever || cycleCounter_ < NumberOfCycles) {
    // With a rate of 0 or less and no rest, a run that never waited would start a
    // successor that ends its cycle at once in turn, without end in this frame
    // tick: such empty cycles follow one another one frame tick apart instead.
    if (!waited && SpawnRatePerCycle <= 0) co_await engine::nextFrame();
    startRoutine(MainSpawnCycle());
  } else if (enable_) {
    // Switches itself off with the same steps as EnableState(false), which also stops the
    // accelerator and any custom series.
    enable_ = false;
    ++enableChanges_;
    stopAllRoutines();
  }
}

engine::Routine Zuro_Spawn::AccelerationControl() {
  co_await engine::waitSeconds(UpdateTime);
  // Tested at each step, so the accelerator can be turned on or off while the spawner runs; the
  // routine keeps ticking either way.
  if (EnableRateAccelerator) {
    // Moves up or down without passing the target: from 4 towards 10 with AddedAmount 4, the rate
    // becomes 8, then 10.
    const float rate = engine::Mathf::moveTowards(static_cast<float>(SpawnRatePerCycle),
                                                  static_cast<float>(TargetSpawnRate), static_cast<float>(AddedAmount));
    SpawnRatePerCycle = static_cast<std::int32_t>(rate);
  }
  // The new routine reads UpdateTime again, so a changed interval applies from the next step.
  startRoutine(AccelerationControl());
}

void Zuro_Spawn::CreateCustomCycle(std::int32_t Amount, float DelayBetweenEachSpawn) {
  // Enable is not consulted, so a series can run while the spawner is off. Several series may
  // overlap.
  startRoutine(CustomSpawnCycle(Amount, DelayBetweenEachSpawn));
}

engine::Routine Zuro_Spawn::CustomSpawnCycle(std::int32_t Amount, float DelayBetweenEachSpawn) {
  for (std::int32_t i = 0; i < Amount; ++i) {
    // The wait precedes each spawn: 3 spawns with a delay of 2 come after 2, 4 and 6 seconds. An
    // Amount of 0 or less ends at once.
    co_await engine::waitSeconds(DelayBetweenEachSpawn);
    // Chosen after the wait, since the main cycle may have moved the shared selector meanwhile.
    selectTemplate();
    // The try counter is not reset: a failure left by the last generation fails at the first hit.
    const Vector3 point = PositionGenerator();
    // The failed spawn still uses up one of the Amount.
    if (pointGenerationFailed()) continue;
    const Vector3 angles = RotationGenerator(point);
    if (SpawnObjectList.empty()) {
      // The component's own text, unprefixed on purpose.
      engine::Log::warning("There are no objects to spawn");
      continue;
    }
    SceneObject* original = selectedTemplate();
    if (SceneObject* clone = original ? cloneSelected(*original, point, angles) : nullptr)
      ActiveObjectsInScene.emplace_back(clone);
  }
}

void Zuro_Spawn::selectTemplate() {
  const auto count = static_cast<std::int32_t>(SpawnObjectList.size());
  if (SelectType == SelectObjectType::Loop) {
    // Steps before use and wraps to 0 past the end, which also brings the index back into range if
    // the list has become shorter.
    selector_ = selector_ + 1 >= count ? 0 : selector_ + 1;
  } else {
    selector_ = engine::Engine::current().random().range(0, count);
  }
}

SceneObject* Zuro_Spawn::selectedTemplate() {
  SceneObject* original = selector_ >= 0 && selector_ < static_cast<std::int32_t>(SpawnObjectList.size())
                              ? SpawnObjectList[static_cast<std::size_t>(selector_)].get()
                              : nullptr;
  // Covers an index outside the list as well as an entry whose object is unset or gone. Callers
  // skip only the cloning; a main cycle still raises its spawn event.
  if (!original)
    error("entry " + std::to_string(selector_) + " of SpawnObjectList names no object; nothing cloned for this spawn");
  return original;
}

SceneObject* Zuro_Spawn::cloneSelected(SceneObject& original, Vector3 point, Vector3 angles) {
  // Read for each clone, so changing AsChildTo affects only later ones.
  engine::Transform* parent = AsChildTo ? &AsChildTo->transform() : nullptr;
  return engine::Engine::current().instantiate(original, point, engine::Quaternion::euler(angles), parent);
}

// ---------------------------------------------------------------- queries

std::vector<engine::Ref<SceneObject>>& Zuro_Spawn::GetAllActiveOjectsInScene() {
  // Pruning happens on the call only. The returned reference is the working list itself, so it
  // goes on changing as the spawner runs.
  removeDestroyed(ActiveObjectsInScene);
  return ActiveObjectsInScene;
}

std::vector<engine::Ref<SceneObject>>& Zuro_Spawn::GetCurrentSpawnedObjects() {
  removeDestroyed(CurrentSpawnObjects);
  return CurrentSpawnObjects;
}

SceneObject* Zuro_Spawn::GetLastSpawnedObject() {
  // Must be tested before the prune, which would remove the destroyed entry and with it the reason
  // for the warning.
  if (!ActiveObjectsInScene.empty() && !ActiveObjectsInScene.back())
    // The component's own text, unprefixed on purpose.
    engine::Log::warning("Last Spawned object is destroyed, return the one before it");
  removeDestroyed(ActiveObjectsInScene);
  if (ActiveObjectsInScene.empty()) {
    // The component's own text, unprefixed on purpose.
    engine::Log::warning("The spawnd objects list is empty, all spawend objects is destroyed");
    return nullptr;
  }
  return ActiveObjectsInScene.back().get();
}

// Not pruned when clones are destroyed, unlike the list of clones.
std::vector<Vector3>& Zuro_Spawn::GetCurrentSpawnedPoints() { return CurrentSpawnPoints; }

std::vector<Vector3>& Zuro_Spawn::GetCurrentSpawnAngles() { return CurrentSpawnAngles; }

// ---------------------------------------------------------------- validation

void Zuro_Spawn::onValidate() {
  // The x and z steps stay above zero, while y may be 0 to switch height snapping off: 0.04 rounds
  // to 0, which gives 0.1 for x but 0 for y.
  GridSize = Vector3(atLeast(roundToTenths(GridSize.x), 0.1f), atLeast(roundToTenths(GridSize.y), 0.0f),
                     atLeast(roundToTenths(GridSize.z), 0.1f));
  // A crossed pair is settled by raising the outer value to the inner one; the yaw range below
  // follows the same rule.
  if (OuterScale < InnerScale) OuterScale = InnerScale;
  if (RandomRange_Maximum < RandomRange_Minimum) RandomRange_Maximum = RandomRange_Minimum;
  if (RepeatSystem == CyclesType::LimittedCycles) {
    if (NumberOfCycles < 1) NumberOfCycles = 1;
  } else {
    // Marks the count as unused; MainSpawnCycle() tests RepeatSystem first and does not reach the
    // count when looping forever.
    NumberOfCycles = -1;
  }
}

}  // namespace Velk::ZURO_KIT
