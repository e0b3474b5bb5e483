#pragma once
// A straight-flying bullet, cloned and aimed by the shooter, which sets Target on
// the fresh clone. Of the trigger volumes it enters, the first rule that matches
// applies: reflecting layers bounce it (or, without BouncedBullet, let it through),
// blocking layers stop it with a hit effect, and damaged layers or objects tagged
// "Enemy" are hit (an enemy is destroyed). Each bounce and each hit spends one of
// its budget, and the contact after the budget's last is its end. It destroys
// itself LifeTime seconds after it was created.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/math/Vector3.h"

namespace Velk::ZURO_KIT {

class BulletControl : public engine::Component {
  ZURO_COMPONENT(BulletControl)

 public:
  engine::Vector3 Target;  // flight direction; set by the shooter, changed by reflections
  // ---- Bullet Settings ----
  float Speed = 0;
  float LifeTime = 0;
  // ---- Bullet Effects ----
  engine::Ref<engine::SceneObject> HitPartical;  // template, shown at a blocking contact
  // ---- Reflection Settings ----
  bool BouncedBullet = false;
  engine::LayerMask ReflectLayer;
  std::int32_t MaxReflections = 0;
  // ---- Collision Settings ----
  engine::LayerMask BlockLayers;
  engine::LayerMask DamagedLayers;
  std::int32_t MaxDamagedObjects = 0;

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& obj) override;

 private:
  static constexpr float kReflectRayLength = 2;
  static constexpr float kHitEffectLifetime = 3;

  void Reflect();
  void Block(const engine::Collider& obj);
  void Hit(const engine::Collider& obj);
  void DestroyBullet();

  // Set once the bullet's destruction is requested: the contacts still due in the
  // same physics step are ignored.
  bool destroyRequested_ = false;
};

}  // namespace Velk::ZURO_KIT
