// Where each spawn of Zuro_Spawn is placed and how it is turned. Random draws
// come from the application's one generator, in the order written here, so a
// seeded run always places the same spawns.
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {

using engine::Mathf;
using engine::Vector3;

namespace {

constexpr float kFullTurn = 6.2831855f;
// The occupancy ray starts this far above a candidate and ends at it.
constexpr float kOccupancyRayLength = 3;

engine::Random& random() { return engine::Engine::current().random(); }

}  // namespace

Vector3 Zuro_Spawn::GeneratePoint() { return PositionGenerator(); }

Vector3 Zuro_Spawn::GenerateEulerAngle(Vector3 position) { return RotationGenerator(position); }

engine::Quaternion Zuro_Spawn::GenerateQuaternion(Vector3 position) {
  return engine::Quaternion::euler(RotationGenerator(position));
}

Vector3 Zuro_Spawn::PositionGenerator() {
  for (;;) {
    Vector3 offset;
    if (SpawnShape == SpawnShapeType::Circle) {
      // Drawing the squared radius spreads the points evenly over the ring's area.
      const float angle = random().range(0.0f, kFullTurn);
      const float radius = std::sqrt(random().range(InnerScale * InnerScale * 0.25f, OuterScale * OuterScale * 0.25f));
      offset = Vector3(radius * std::cos(angle), 0, radius * std::sin(angle));
    } else if (SpawnShape == SpawnShapeType::Square) {
      // One axis in the band between the half-sides, the other anywhere across the outer square.
      float band = random().range(InnerScale * 0.5f, OuterScale * 0.5f);
      if (random().value() < 0.5f) band = -band;
      const bool bandOnX = random().value() < 0.5f;
      const float across = random().range(-OuterScale * 0.5f, OuterScale * 0.5f);
      offset = bandOnX ? Vector3(band, 0, across) : Vector3(across, 0, band);
    }
    if (Hight > 0) offset.y = random().range(0.0f, Hight);
    if (EnableSnap) offset = SnapVector(offset);
    const Vector3 candidate = transform().position() + offset;

    engine::RaycastHit hit;
    if (!engine::Physics::raycast(candidate + Vector3(0, kOccupancyRayLength, 0), Vector3::down(), hit,
                                  kOccupancyRayLength, IgnoredPositionsLayers)) {
      falseTryCounter_ = 0;
      return candidate;
    }
    if (++falseTryCounter_ > kMaximumFalseTries) {
      // The component's own texts, unprefixed on purpose.
      engine::Log::warning(
          "The Spawn Generator Can't Find A Point (Most Or All Spawn area filled by IgnoredPoitionsLayers Objects)");
      engine::Log::warning("Error: Point Generator Breaked! return transform.position.....)");
      return transform().position();
    }
  }
}

Vector3 Zuro_Spawn::SnapVector(Vector3 pos) {
  // Magnitudes on the grid first; the signs are put back at the end.
  const float sx = Mathf::round(std::fabs(pos.x) / GridSize.x) * GridSize.x;
  const float sz = Mathf::round(std::fabs(pos.z) / GridSize.z) * GridSize.z;
  Vector3 tmp(sx, 0, sz);

  // Back into the band, one grid step at the highest.
  if (SpawnShape == SpawnShapeType::Square) {
    if (sx < InnerScale * 0.5f && sz < InnerScale * 0.5f) AdjustPosition(tmp, GridSize.x, GridSize.z);
  } else {
    const float length = std::sqrt(sx * sx + sz * sz);
    if (length > OuterScale * 0.5f)
      AdjustPosition(tmp, -GridSize.x, -GridSize.z);
    else if (length < InnerScale * 0.5f)
      AdjustPosition(tmp, GridSize.x, GridSize.z);
  }

  float y = pos.y;
  if (GridSize.y > 0) y = Mathf::round(pos.y / GridSize.y) * GridSize.y;
  if (y > Hight) y -= GridSize.y;

  return Vector3(tmp.x * Mathf::sign(pos.x), y, tmp.z * Mathf::sign(pos.z));
}

void Zuro_Spawn::AdjustPosition(Vector3& tmp, float xAdjust, float zAdjust) {
  const bool alongX = random().value() < 0.5f;
  if (alongX)
    tmp.x += xAdjust;
  else
    tmp.z += zAdjust;

  bool moveOtherAxis = false;
  if (SpawnShape == SpawnShapeType::Circle) {
    const float length = tmp.magnitude();
    moveOtherAxis = length > OuterScale * 0.5f || length < InnerScale * 0.5f;
  } else if (SpawnShape == SpawnShapeType::Square) {
    moveOtherAxis = tmp.x < InnerScale * 0.5f && tmp.z < InnerScale * 0.5f;
  }
  if (moveOtherAxis) {
    if (alongX) {
      tmp.x -= xAdjust;
      tmp.z += zAdjust;
    } else {
      tmp.z -= zAdjust;
      tmp.x += xAdjust;
    }
  }

  if (SpawnShape == SpawnShapeType::Square) {
    if (tmp.x > OuterScale * 0.5f) tmp.x -= GridSize.x;
    if (tmp.z > OuterScale * 0.5f) tmp.z -= GridSize.z;
  }
}

Vector3 Zuro_Spawn::RotationGenerator(Vector3 spawnPosition) {
  Vector3 towards;
  switch (TargetRotation) {
    case RotationSettings::NoRotation: {
      // The template's own angles; index 0 (and an empty list) gives none.
      if (selector_ < 1 || selector_ >= static_cast<std::int32_t>(SpawnObjectList.size())) return Vector3::zero();
      const engine::SceneObject* original = SpawnObjectList[static_cast<std::size_t>(selector_)].get();
      return original ? original->transform().eulerAngles() : Vector3::zero();
    }
    case RotationSettings::LookAtInsideShape:
      towards = transform().position() - spawnPosition;
      break;
    case RotationSettings::LookAtOutSideShape:
      towards = spawnPosition - transform().position();
      break;
    default:
      break;
  }
  const float length = towards.magnitude();
  towards = length > 0.00001f ? towards / length : Vector3::zero();
  const float yaw = Mathf::angleDegrees(towards.x, towards.z) + random().range(RandomRange_Minimum, RandomRange_Maximum);
  return Vector3(0, yaw, 0);
}

}  // namespace Velk::ZURO_KIT
