#pragma once
// Health for any scene object. Contacts with objects of the chosen tags or layers
// take health away: 10 for a collision that begins, 100 for a trigger volume
// entered. At zero or below the object is defeated once: OnDefeat is raised, an
// effect is left where it stood and the object is deactivated, destroyed or left
// as it is. A defeat by collision also ends the game through the scene's
// game-over screen; a defeat by trigger does not.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/event/Event.h"

namespace Velk::ZURO_KIT {

class Zuro_Damage : public engine::Component {
  ZURO_COMPONENT(Zuro_Damage)

 public:
  enum class DestroyType : std::int32_t { Deactivate, Destroy, None };

  // ---- Settings ----
  float Health = 0;
  DestroyType DefeatType = DestroyType::Deactivate;
  bool UseOnTrigger = true;
  bool UseOnCollision = true;
  // ---- Effects ----
  engine::Ref<engine::SceneObject> DestroyEffect;  // template, cloned where the object stood
  // ---- Damage Objects ----
  engine::LayerMask DamageLayers;
  std::vector<std::string> DamageTags;
  // ---- On Defeat Event ----
  engine::Event<> OnDefeat;

  bool isDefeated() const { return _isDefeated; }

  void onCollisionEnter(const engine::Collision& collision) override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  static constexpr float kCollisionDamage = 10;
  static constexpr float kTriggerDamage = 100;
  static constexpr float kEffectLifetime = 5;

  bool Damages(const engine::SceneObject& other) const;
  void Defeat();

  bool _isDefeated = false;
};

}  // namespace Velk::ZURO_KIT
