#pragma once
// An enemy that walks straight at the player character, the scene object named
// "Character_Shoot", playing its "Running" clip, and leaves an effect when it is
// destroyed (by a bullet, or by any event list bound to DestroyObject). Without a
// "Character_Shoot" in the scene it stands still.
#include "engine/core/Component.h"
#include "engine/base/Ref.h"

namespace Velk::ZURO_KIT {

class SimpleEnemyControl : public engine::Component {
  ZURO_COMPONENT(SimpleEnemyControl)

 public:
  float Speed = 0;  // units per second
  bool FollowCharacter = false;
  engine::Ref<engine::SceneObject> DestroyPt;  // template, cloned where the enemy is destroyed

  // Leaves DestroyPt and destroys the enemy; later calls do nothing.
  void DestroyObject();

  void start() override;
  void update() override;

 private:
  static constexpr float kEffectLifetime = 5;

  engine::Ref<engine::Transform> _charFollow;
  bool destroyRequested_ = false;
};

}  // namespace Velk::ZURO_KIT
