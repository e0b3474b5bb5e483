#pragma once
// The shooter game's flow, one per scene: the start button begins play (the
// character's movement and aim, the controllers and the enemy spawner are
// switched on); every enemy's Zuro_Damage.OnDefeat, bound to AddKill, counts a
// kill. The character's Zuro_Damage.OnDefeat, bound to Defeated, stops play; its
// collision defeat shows the scene's game-over screen. ToggleJoystickAim, bound
// to a button, switches the aim between its two joystick-aimed systems.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace Velk::ZURO_KIT {

class Zuro_Aim;
class Zuro_Controller;
class Zuro_FreeMovement;
class Zuro_Spawn;

class GameSettings_Shooter : public engine::Component {
  ZURO_COMPONENT(GameSettings_Shooter)

 public:
  // ---- authored values ----
  engine::Ref<Zuro_FreeMovement> Movement;
  engine::Ref<Zuro_Aim> Aim;
  std::vector<engine::Ref<Zuro_Controller>> Controllers;
  engine::Ref<Zuro_Spawn> EnemySpawner;
  engine::Ref<engine::SceneObject> StartUI;
  engine::Ref<engine::SceneObject> InGameUI;
  engine::Ref<engine::Text> KillText;       // the kills so far, "KILLS n"
  engine::Ref<engine::Text> FinalKillText;  // on the game-over panel
  engine::Ref<engine::Text> AimSystemText;  // the joystick-aimed system in use, optional

  // ---- operations ----
  void StartGame();
  void AddKill();
  void Defeated();
  // AimOnTouch <-> AimOnRelease; any other system becomes AimOnTouch.
  void ToggleJoystickAim();

  std::int32_t kills() const { return kills_; }
  bool playing() const { return playing_; }

  void start() override;

 private:
  void switchPlay(bool on);
  void showKills();
  void showAimSystem();

  std::int32_t kills_ = 0;
  bool playing_ = false;
};

}  // namespace Velk::ZURO_KIT
