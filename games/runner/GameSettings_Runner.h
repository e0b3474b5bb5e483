#pragma once
// The game flow that both runner games share, one per scene on the main control
// object (beside Zuro_Repeat): the start panel gives way to the in-game panel,
// coins go to the stored total, and the end of a run shows the end panel, on a
// win with the level raised and the collected coins counted up to their
// multiplied total. Restart and continue reload the scene.
//
// Stored settings: "CurrentCoins" (the coin total across runs and games) and
// "CurrentLevel" (shared with the Vazaz game). Each is written as 0 and 1 only
// when it is missing, so a first runner start keeps the level another game stored.
// A run ends once: a second OnGameOver is ignored. The win count-up adds to the
// stored total exactly what it shows.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class ParticleEffect;
class Text;
}  // namespace engine

namespace Velk::ZURO_KIT {

class GameSettings_Runner : public engine::Component {
  ZURO_COMPONENT(GameSettings_Runner)

 public:
  // ---- authored values ----
  engine::Ref<engine::SceneObject> Character;  // the runner (not read by the game flow)
  engine::Ref<engine::SceneObject> MainMenu;     // start panel
  engine::Ref<engine::SceneObject> InGameMenu;   // shown while running
  engine::Ref<engine::SceneObject> EndGameMenu;  // shown when the run ends
  engine::Ref<engine::Text> CurrentLevel;        // "Level " and the stored level
  engine::Ref<engine::Text> CurrentCoins;        // the stored coin total
  engine::Ref<engine::Text> ScoreText;           // the win panel's count, "x" and the number
  engine::Ref<engine::SceneObject> WinUI;
  engine::Ref<engine::SceneObject> LoseUI;
  engine::Ref<engine::SceneObject> WinContinueButton;  // shown when the count-up is done
  engine::Ref<engine::ParticleEffect> EndGamePt;       // played when the runner crosses the end line

  // ---- operations ----
  void OnGameStart();
  // Adds coins to the stored total and to this run's collection.
  void ScoreUpdate(std::int32_t amount);
  // The end of a run; run by the character component on itself.
  engine::Routine OnGameOver(bool isWin, float ScoreMultiply);
  // Reloads the active scene, at the end of the frame tick.
  void RestartScene();

  // A coin's trigger volume reached by either runner: the coin (the volume's parent)
  // plays its effect and sound, one coin is added, the volume goes at once and the
  // coin 3 seconds later.
  void collectCoin(engine::SceneObject& volume);

  std::int32_t collectedCoins() const { return collectedCoins_; }
  bool gameOver() const { return gameOver_; }

  void awake() override;

 private:
  std::int32_t collectedCoins_ = 0;  // coins added during this run
  bool gameOver_ = false;            // set as the run's end begins
};

}  // namespace Velk::ZURO_KIT
