#pragma once
// The Dodge game's flow, one per scene: the start button begins play (the character's
// movement, the controller and the bull spawner are switched on and the clock runs),
// dodges add to the score, the character's defeat starts the game-over routine (the
// controller goes off, 3 seconds later the end panel shows and the ad manager is asked
// for its game-over ads), and the restart button reloads the scene.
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

class Zuro_Controller;
class Zuro_Spawn;

class GameSettings_Dodge : public engine::Component, public RoundScore {
  ZURO_COMPONENT(GameSettings_Dodge)

 public:
  // ---- authored values ----
  engine::Ref<engine::SceneObject> Character;  // carries Zuro_FreeMovement
  engine::Ref<Zuro_Controller> Controller;
  engine::Ref<engine::SceneObject> StartUI;
  engine::Ref<engine::SceneObject> InGameUI;
  engine::Ref<engine::SceneObject> EndGameUI;
  engine::Ref<engine::Text> CurrentScoreText;  // its object's legacy animation plays on each score change
  engine::Ref<engine::Text> CurrentTimeText;
  engine::Ref<Zuro_Spawn> SpawnManager;

  // ---- operations ----
  void StartGame();
  void UpdateScore(std::int32_t score);
  // Started by the character on its own component when it is defeated.
  engine::Routine GameOver();
  // One second of the clock; each pass starts the next until the game is lost.
  engine::Routine TimerControl();
  // Reloads the active scene by its name, at the end of the frame tick.
  void RestartScene();

  // Minutes and seconds, two digits each at the least: 75 gives "01:15", 6000 "100:00".
  static std::string formatClock(std::int32_t seconds);

  std::int32_t currentScore() const { return currentScore_; }
  std::int32_t currentTime() const { return currentTime_; }
  bool defeated() const { return defeated_; }
  // The score so far, for the end panel and the stored best.
  std::int32_t roundScore() const override { return currentScore_; }

  void start() override;

 private:
  std::int32_t currentScore_ = 0;
  std::int32_t currentTime_ = 0;  // whole seconds played
  bool defeated_ = false;         // set as the game-over routine begins
};

}  // namespace Velk::ZURO_KIT
