#pragma once
// A launcher: clones a projectile at its spawn point and sends it along an arc
// to a target point (Projectile_Movement), with a shot effect at the spawn point.
// Flight time, arc height and spin scale come from the caller or, given as -1 or
// left out, from the generator's defaults.
#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "engine/math/Vector3.h"

namespace Velk::ZURO_KIT {

class ProjectileGenerator : public engine::Component {
  ZURO_COMPONENT(ProjectileGenerator)

 public:
  engine::Ref<engine::Transform> SpawnPoint;       // the generator's own object when unset
  engine::Ref<engine::SceneObject> OnShootEffect;  // template, cloned at each shot
  engine::Ref<engine::SceneObject> Projectile;     // template
  float DefaultHitTime = 1;
  float DefaultMaxHight = 8;
  float DefaultRandomRotationSpeed = 20;

  // -1 for any of hitTime, hight and rotSpeed selects the generator's default of it.
  void SpawnProjectile(engine::Vector3 targetPoint);
  void SpawnProjectile(engine::Vector3 targetPoint, float hitTime, float hight);
  void SpawnProjectile(engine::Vector3 targetPoint, float hitTime, float hight, float rotSpeed);

 private:
  static constexpr float kDefaultValue = -1;
  static constexpr float kEffectLifetime = 5;
};

}  // namespace Velk::ZURO_KIT
