#pragma once
// The frame around a round of a game, one per game scene, the same for every game:
// - the start panel shows until StartRound (bound to the start button, beside the game's own
//   start operation);
// - while the round runs the pause button shows; Pause stops the game clock (the time scale
//   goes to 0 at the end of that frame tick, so that no timed routine begins a wait in a stopped
//   clock) and shows the pause panel, whose buttons call Resume, Restart and BackToMenu;
// - when the game shows its own end panel, the round is over: the final score and the best
//   stored for the game (StoredBest, "Best.<scene name>") are written into the panel's texts,
//   a better score is stored and NewBestMark shown.
// The score is ScoreFrom's (a component that is a RoundScore), or without it the seconds from
// StartRound to the end. Every reference is optional; what is absent is skipped.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "games/shell/StoredBest.h"

namespace engine {
class Text;
}

namespace Velk::ZURO_KIT {

class GameShell : public engine::Component {
  ZURO_COMPONENT(GameShell)

 public:
  engine::Ref<engine::Component> ScoreFrom;  // a RoundScore
  StoredBest::Kind ScoreKind = StoredBest::Kind::Points;
  bool LowerIsBetter = false;  // a time to beat rather than a score to raise
  engine::Ref<engine::SceneObject> StartPanel;
  engine::Ref<engine::SceneObject> PauseButton;
  engine::Ref<engine::SceneObject> PausePanel;
  engine::Ref<engine::SceneObject> EndPanel;
  engine::Ref<engine::Text> FinalScoreText;
  engine::Ref<engine::Text> BestScoreText;
  engine::Ref<engine::SceneObject> NewBestMark;

  void StartRound();
  void Pause();
  void Resume();
  // Reloads the running scene; BackToMenu loads build index 0, the start-up scene that brings the menu.
  void Restart();
  void BackToMenu();

  bool running() const { return running_; }
  bool paused() const { return paused_; }
  bool over() const { return over_; }
  // The round's score now: ScoreFrom's, or the seconds since the round started.
  std::int32_t score() const;

  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  void finishRound();
  void releaseClock();
  static void show(engine::SceneObject* object, bool shown);

  bool running_ = false;
  bool paused_ = false;
  bool over_ = false;
  bool clockHeld_ = false;    // the time scale is 0 by this shell's pause
  float heldTimeScale_ = 1;   // what it was before
  double roundStart_ = 0;     // game time of StartRound
};

}  // namespace Velk::ZURO_KIT
