/*
 * Launches projectiles: the shorter SpawnProjectile overloads fill in kDefaultValue and forward to
 * the four-argument one, which does the work. That one shows the shot effect, clones Projectile,
 * adds a Projectile_Movement to the clone, sets its fields and activates it. From then on the
 * movement component flies the clone without the generator.
 */
#include "kit/damage/ProjectileGenerator.h"

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "kit/damage/Projectile_Movement.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

ZURO_DEFINE_COMPONENT(ProjectileGenerator)

void ProjectileGenerator::describe(engine::TypeBuilder<ProjectileGenerator>& t) {
  using G = ProjectileGenerator;
  // The three operations share one name and differ in their parameters; each cast picks its
  // overload, since the bare member name would be ambiguous.
  t.field("SpawnPoint", &G::SpawnPoint)
      .field("OnShootEffect", &G::OnShootEffect)
      .field("Projectile", &G::Projectile)
      .field("DefaultHitTime", &G::DefaultHitTime)
      .field("DefaultMaxHight", &G::DefaultMaxHight)
      .field("DefaultRandomRotationSpeed", &G::DefaultRandomRotationSpeed)
      .op("SpawnProjectile", static_cast<void (G::*)(Vector3)>(&G::SpawnProjectile))
      .op("SpawnProjectile", static_cast<void (G::*)(Vector3, float, float)>(&G::SpawnProjectile))
      .op("SpawnProjectile", static_cast<void (G::*)(Vector3, float, float, float)>(&G::SpawnProjectile));
}

void ProjectileGenerator::SpawnProjectile(Vector3 targetPoint) {
  SpawnProjectile(targetPoint, kDefaultValue, kDefaultValue, kDefaultValue);
}

void ProjectileGenerator::SpawnProjectile(Vector3 targetPoint, float hitTime, float hight) {
  SpawnProjectile(targetPoint, hitTime, hight, kDefaultValue);
}

void ProjectileGenerator::SpawnProjectile(Vector3 targetPoint, float hitTime, float hight, float rotSpeed) {
  engine::Engine& engine = engine::Engine::current();
  const Vector3 spawnAt = SpawnPoint ? SpawnPoint->position() : transform().position();
  if (const engine::SceneObject* effect = OnShootEffect.get())
    engine.destroy(engine.instantiate(*effect, spawnAt, engine::Quaternion::identity()), kEffectLifetime);
  const engine::SceneObject* projectile = Projectile.get();
  if (!projectile) {
    engine::Log::error("ProjectileGenerator on \"" + sceneObject().path() + "\" has no Projectile to launch");
    return;
  }
  engine::SceneObject* clone = engine.instantiate(*projectile, spawnAt, engine::Quaternion::identity());
  if (!clone) return;  // refused by the clone limits, which said so
  auto& movement = clone->addComponent<Projectile_Movement>();
  movement.TargetPosition = targetPoint;
  // Only exactly -1 selects the default, separately for each value: SpawnProjectile(p, -1, 3)
  // flies for DefaultHitTime with a height of 3. Other negative values are passed on as they are.
  movement.HitTime = hitTime == kDefaultValue ? DefaultHitTime : hitTime;
  movement.MaxHeight = hight == kDefaultValue ? DefaultMaxHight : hight;
  movement.RandomRotationSpeed = rotSpeed == kDefaultValue ? DefaultRandomRotationSpeed : rotSpeed;
  // Activate() computes the arc and the spin from these fields, so it has to follow the
  // assignments.
  movement.Activate();
}

}  // namespace Velk::ZURO_KIT
