#pragma once
// A timed bomb. From the moment it comes to life it counts down, beating its
// warning animation at shortening intervals, then explodes once: either a cross
// of fire cells spreading cell by cell toward world +x, -x, +z and -z until an
// obstacle or its reach stops each arm, or a single damage sphere. What the
// fire hurts is up to the objects it touches (a Zuro_Damage listing its tag or
// layer). A bomb that is a flying projectile stops where it explodes.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animation;
}

namespace Velk::ZURO_KIT {

class ExplosionBomb : public engine::Component {
  ZURO_COMPONENT(ExplosionBomb)

 public:
  enum class ExplosionType : std::int32_t { Four_Directions, Sphere };

  // ---- Model Settings ----
  engine::Ref<engine::SceneObject> Model;  // deactivated at the explosion
  ExplosionType ExplosionDirection = ExplosionType::Four_Directions;
  // ---- Damage Objects ----
  engine::Ref<engine::SceneObject> SquareExplosionPrefab;  // template of a fire cell: a collider and a particle effect
  engine::Ref<engine::SceneObject> SphereDamage;           // inactive until the explosion
  // ---- Explosion Settings ----
  float ExplosionScale = 0;  // reach of the cross: cells at 1, 2, ... while below it; the sphere's scale
  float ExplosionStartDelay = 0;
  float ExplosionSpeed = 0;  // rings of the cross per second
  float ExplosionCollisionDuration = 0;
  engine::Ref<engine::SceneObject> ExplosionEffect;  // template
  // ---- Attached Animations ----
  bool EnableAnimation = false;
  engine::Ref<engine::Animation> WariningAnimation;
  std::vector<engine::Ref<engine::Animation>> Animations;
  // ---- Explosion Block Layers ----
  engine::LayerMask BlockLayers;

  bool exploded() const { return _exploded; }

  // Explodes one frame tick from now, unless the bomb has exploded already.
  void ExplodeNow();

  // An ExplosionSpeed below the editor's 0.1 would hold a ring back for ever: it is raised, with a warning.
  void start() override;

 private:
  engine::Routine Explosion(bool withDelay);
  engine::Routine WarningAnimDelay(float delay);
  engine::Routine SquareExplosionState(engine::Ref<engine::SceneObject> square, bool end);

  void ExplodeAsSphere();

  bool _right = false;
  bool _left = false;
  bool _forward = false;
  bool _back = false;
  bool _exploded = false;
};

}  // namespace Velk::ZURO_KIT
