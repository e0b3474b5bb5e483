#pragma once
// The kit's general spawner: while enabled it clones template objects in timed
// cycles at random points of a ring-shaped area around its own object, each
// clone optionally turned toward or away from the centre. It counts spawns and
// cycles, keeps lists of what it spawned, can hold back while too many of its
// clones exist, steps its spawn rate toward a target, and raises event lists at
// each cycle's start and end and at every spawn.
//
// Sources: Zuro_Spawn.cpp (settings, enabling, cycles, queries, validation),
// Zuro_SpawnPoints.cpp (spawn points and rotations).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/event/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/core/Routine.h"

namespace Velk::ZURO_KIT {

class Zuro_Spawn : public engine::Component {
  ZURO_COMPONENT(Zuro_Spawn)

 public:
  enum class SpawnShapeType : std::int32_t { Circle, Square };
  enum class CyclesType : std::int32_t { LoopForever, LimittedCycles };
  enum class SpawnType : std::int32_t { DividedByCycleTime, SingleSwarm };
  enum class SelectObjectType : std::int32_t { Random, Loop };
  enum class RotationSettings : std::int32_t { NoRotation, LookAtInsideShape, LookAtOutSideShape, NoTargetPoint_Random };

  // ---- Main Settings ----
  bool EnableOnStart = false;
  std::vector<engine::Ref<engine::SceneObject>> SpawnObjectList;  // templates; may be empty
  SelectObjectType SelectType = SelectObjectType::Random;
  engine::Ref<engine::SceneObject> AsChildTo;  // parent of every clone, if set

  // ---- Spawn Position Settings ----
  SpawnShapeType SpawnShape = SpawnShapeType::Circle;
  engine::LayerMask IgnoredPositionsLayers;  // a candidate point with an object of these layers is rejected
  float InnerScale = 0;                      // full size (diameter or side) of the inner shape
  float OuterScale = 16;                     // full size of the outer shape
  float Hight = 0;                           // height of the area above the spawner

  // ---- Snap Position ----
  bool EnableSnap = false;
  engine::Vector3 GridSize{1, 0, 1};  // y = 0 leaves heights unsnapped

  // ---- Spawn Cycle Settings ----
  CyclesType RepeatSystem = CyclesType::LoopForever;
  SpawnType AmountSystem = SpawnType::DividedByCycleTime;
  std::int32_t SpawnRatePerCycle = 4;  // changed at run time by the accelerator
  float CycleTime = 3;
  float RestTimeBetweenCycles = 0;
  std::int32_t NumberOfCycles = 0;
  float FirstCycleDelay = 0;

  // ---- Spawn Rate Accelerator ----
  bool EnableRateAccelerator = false;
  std::int32_t TargetSpawnRate = 0;
  std::int32_t AddedAmount = 0;  // largest change of the rate per step
  float UpdateTime = 0;          // seconds between steps

  // ---- Object Rotation Settings ----
  RotationSettings TargetRotation = RotationSettings::NoRotation;
  float RandomRange_Minimum = 0;  // random yaw offset, degrees
  float RandomRange_Maximum = 0;

  // ---- Number Of Objects Control ----
  bool LimitActiveObjectsInScene = false;
  std::int32_t MaxNumberInScene = 0;
  std::int32_t CurrentActiveObjects = 0;  // ActiveObjectsInScene's size after the last main-cycle clone
  std::int32_t TotalSpawnedObjects = 0;   // clones made by main cycles

  // ---- Events Section ----
  engine::Event<> OnCycleStart;
  engine::Event<> OnCycleEnd;
  engine::Event<engine::Vector3> OnSpawnCalledEvent;  // the spawn point

  // ---- Debug Settings (drawing of the area, for debugging only) ----
  bool EnableDebug = true;
  bool HideEdges = false;
  std::int32_t CircleSegments = 24;
  std::int32_t SquareInnerSegmentsX4 = 2;
  float xSnapPointScale = 0.5f;
  engine::Color EdgeColor{0, 0, 0, 1};
  engine::Color PointColor{0, 0, 0, 1};

  // ---- run-time state, owned here and handed out as it is ----
  // Every clone of main and custom cycles, in cloning order; destroyed ones stay until a prune.
  std::vector<engine::Ref<engine::SceneObject>> ActiveObjectsInScene;
  // Points, Euler angles (degrees) and clones of the main-cycle spawns since the last cycle start.
  std::vector<engine::Vector3> CurrentSpawnPoints;
  std::vector<engine::Vector3> CurrentSpawnAngles;
  std::vector<engine::Ref<engine::SceneObject>> CurrentSpawnObjects;

  bool Enable() const { return enable_; }
  // Rejected candidate points in a row; above 200 means the last point generation failed.
  std::int32_t falseTryCounter() const { return falseTryCounter_; }

  // ---- operations ----
  void EnableState(bool enable);
  // An extra series of Amount spawns, one every DelayBetweenEachSpawn seconds, beside the main cycles.
  void CreateCustomCycle(std::int32_t Amount, float DelayBetweenEachSpawn);
  engine::Vector3 GeneratePoint();
  engine::Vector3 GenerateEulerAngle(engine::Vector3 position);
  engine::Quaternion GenerateQuaternion(engine::Vector3 position);
  std::vector<engine::Ref<engine::SceneObject>>& GetAllActiveOjectsInScene();
  std::vector<engine::Ref<engine::SceneObject>>& GetCurrentSpawnedObjects();
  engine::SceneObject* GetLastSpawnedObject();
  std::vector<engine::Vector3>& GetCurrentSpawnedPoints();
  std::vector<engine::Vector3>& GetCurrentSpawnAngles();

  void start() override;
  // Keeps authored values consistent: grid steps, scales, the yaw range and the cycle count.
  void onValidate() override;

 private:
  friend struct Zuro_SpawnTestAccess;

  engine::Routine MainSpawnCycle();
  engine::Routine CustomSpawnCycle(std::int32_t Amount, float DelayBetweenEachSpawn);
  engine::Routine AccelerationControl();

  engine::Vector3 PositionGenerator();
  engine::Vector3 RotationGenerator(engine::Vector3 spawnPosition);
  engine::Vector3 SnapVector(engine::Vector3 pos);
  void AdjustPosition(engine::Vector3& tmp, float xAdjust, float zAdjust);

  // Sets _selector for the next spawn by SelectType.
  void selectTemplate();
  // The template at _selector, or nullptr (with an error line) when that entry is missing.
  engine::SceneObject* selectedTemplate();
  // The clone, or nullptr when the engine refused it (its clone limits).
  engine::SceneObject* cloneSelected(engine::SceneObject& original, engine::Vector3 point, engine::Vector3 angles);
  bool pointGenerationFailed() const { return falseTryCounter_ > kMaximumFalseTries; }

  static constexpr std::int32_t kMaximumFalseTries = 200;

  bool enable_ = false;
  std::uint32_t enableChanges_ = 0;   // counts switches on and off, so a running cycle sees them
  std::int32_t cycleCounter_ = 0;     // cycles completed since creation
  std::int32_t falseTryCounter_ = 0;  // rejected candidate points in a row
  std::int32_t spawnCounter_ = 0;     // spawn slots used in the present cycle
  std::int32_t selector_ = 0;         // index in SpawnObjectList of the present spawn's template
  bool activate_ = false;             // set at the first spawn slot of the spawner's life
};

}  // namespace Velk::ZURO_KIT
