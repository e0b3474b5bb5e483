#pragma once
// The bomb-arena game's flow, one per scene: the start button begins play (the
// character's movement, the controller and the cross spawner are switched on, the
// clock runs and the launcher lobs a bomb at where the character stands every
// LaunchPeriod seconds); the score is the time survived. The character's
// Zuro_Damage.OnDefeat, bound to Defeated and to the scene's UiManager.GameOver,
// stops the clock, the launcher, the controller and the spawner.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "engine/core/Routine.h"
#include "games/shell/RoundScore.h"

namespace engine {
class Text;
}

namespace Velk::ZURO_KIT {

class ProjectileGenerator;
class Zuro_Controller;
class Zuro_Spawn;

class GameSettings_BombArena : public engine::Component, public RoundScore {
  ZURO_COMPONENT(GameSettings_BombArena)

 public:
  // ---- authored values ----
  engine::Ref<engine::SceneObject> Character;  // carries Zuro_FreeMovement; the launcher's target
  engine::Ref<Zuro_Controller> Controller;
  engine::Ref<Zuro_Spawn> CrossSpawner;
  engine::Ref<ProjectileGenerator> Launcher;
  float FirstLaunchDelay = 2;
  float LaunchPeriod = 3;
  engine::Ref<engine::SceneObject> StartUI;
  engine::Ref<engine::SceneObject> InGameUI;
  engine::Ref<engine::Text> CurrentTimeText;  // the time survived, "mm:ss"
  engine::Ref<engine::Text> FinalTimeText;    // on the game-over panel

  // ---- operations ----
  void StartGame();
  void Defeated();

  std::int32_t survivedSeconds() const { return survived_; }
  bool playing() const { return playing_; }
  // The seconds survived, for the end panel and the stored best.
  std::int32_t roundScore() const override { return survived_; }

  // Minutes and seconds, two digits each at the least: 75 gives "01:15".
  static std::string formatClock(std::int32_t seconds);

 private:
  engine::Routine TimerControl();
  engine::Routine LaunchBombs();
  void switchPlay(bool on);

  std::int32_t survived_ = 0;  // whole seconds played
  bool playing_ = false;
};

}  // namespace Velk::ZURO_KIT
