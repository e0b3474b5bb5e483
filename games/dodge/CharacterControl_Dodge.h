#pragma once
// The Dodge game's player character: judges dodges and hits from its trigger contacts.
// Entering a bull's scoring zones (direct children of the bull tagged "Score Object",
// on layers 7, 8 and 9 from the outside in) raises the bull's dodge level; leaving the
// outer zone completes the dodge, shows the level's pop-up and adds its score.
// Touching a collider tagged "Enemy" defeats the character: its look darkens, it turns
// to the bull, is knocked back, a hit effect appears, its movement stops and the game's
// game-over routine starts. After the defeat every contact is ignored.
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"

namespace engine {
class Renderer;
}

namespace Velk::ZURO_KIT {

class BullControl;
class GameSettings_Dodge;

class CharacterControl_Dodge : public engine::Component {
  ZURO_COMPONENT(CharacterControl_Dodge)

 public:
  // ---- authored values ----
  engine::Ref<GameSettings_Dodge> GameSettingsCS;
  engine::Ref<engine::SceneObject> CharacterModel;  // carries the animator; faces the bull on defeat
  engine::Ref<engine::Renderer> CharacterRender;    // optional; darkened on defeat
  engine::Ref<engine::SceneObject> HidedOnDefeated;
  engine::Ref<engine::SceneObject> HitFX;                       // template, cloned where the bull hit
  std::vector<engine::Ref<engine::SceneObject>> ScoreLevelPopup;  // templates; entry L-1 for dodge level L
  std::vector<float> ScoreForLevel;                               // score of dodge level L at entry L-1

  // Run-time state: set when a bull's body is touched.
  bool Defeat = false;

  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  // The bull of a scoring zone (its parent's BullControl), or nullptr with a warning.
  BullControl* bullOf(const engine::Collider& zone) const;
  void enterZone(const engine::Collider& zone);
  void completeDodge(BullControl& bull);
  void defeat(const engine::Collider& enemy);

  // Bulls whose zones the character has entered and whose dodge is not yet complete.
  std::vector<engine::Ref<engine::SceneObject>> scorelist_;
};

}  // namespace Velk::ZURO_KIT
