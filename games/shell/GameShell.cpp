/*
 * Takes a round from waiting through running and paused to over, and switches the panels to match.
 * The button operations change flags and panels or load a scene, while lateUpdate stops the clock
 * for a pause and notices the game's end panel, which leads to finishRound. The time scale is
 * shared with the rest of the game, so Resume, Restart, BackToMenu and destruction all go through
 * releaseClock, which restores it only if this shell holds it.
 */
#include "games/shell/GameShell.h"

#include <cmath>
#include <optional>

#include "engine/describe/Describe.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/shell/RoundScore.h"

ZURO_ENUM(::Velk::ZURO_KIT::StoredBest::Kind, "Points", "Seconds")

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(GameShell)

void GameShell::describe(engine::TypeBuilder<GameShell>& t) {
  using G = GameShell;
  t.field("ScoreFrom", &G::ScoreFrom)
      .header("Score")
      .field("ScoreKind", &G::ScoreKind)
      .field("LowerIsBetter", &G::LowerIsBetter)
      .field("StartPanel", &G::StartPanel)
      .header("Panels")
      .field("PauseButton", &G::PauseButton)
      .field("PausePanel", &G::PausePanel)
      .field("EndPanel", &G::EndPanel)
      .field("FinalScoreText", &G::FinalScoreText)
      .field("BestScoreText", &G::BestScoreText)
      .field("NewBestMark", &G::NewBestMark)
      .op("StartRound", &G::StartRound)
      .op("Pause", &G::Pause)
      .op("Resume", &G::Resume)
      .op("Restart", &G::Restart)
      .op("BackToMenu", &G::BackToMenu);
}

void GameShell::show(engine::SceneObject* object, bool shown) {
  if (object) object->setActive(shown);
}

void GameShell::start() {
  if (ScoreFrom && !dynamic_cast<const RoundScore*>(ScoreFrom.get()))
    warn("ScoreFrom (" + std::string(ScoreFrom->typeName()) +
         ") does not tell a round's score; the seconds played are the score instead");
  show(PauseButton.get(), false);
  show(PausePanel.get(), false);
  show(NewBestMark.get(), false);
}

void GameShell::StartRound() {
  // Nothing sets over_ back, so another round needs a new shell, which Restart gets by reloading
  // the scene.
  if (running_ || over_) return;
  running_ = true;
  roundStart_ = engine::Time::timeAsDouble();
  show(StartPanel.get(), false);
  show(PauseButton.get(), true);
}

void GameShell::Pause() {
  if (!running_ || paused_) return;
  paused_ = true;
  show(PauseButton.get(), false);
  show(PausePanel.get(), true);
}

void GameShell::Resume() {
  if (!paused_) return;
  paused_ = false;
  // Has no effect when Resume comes before lateUpdate has stopped the clock for this pause.
  releaseClock();
  show(PausePanel.get(), false);
  // The round can end while paused; the pause button then stays hidden.
  show(PauseButton.get(), running_);
}

void GameShell::Restart() {
  releaseClock();
  engine::Engine::current().reloadActiveScene();
}

void GameShell::BackToMenu() {
  releaseClock();
  engine::Engine::current().loadScene(0);
}

std::int32_t GameShell::score() const {
  if (const auto* game = dynamic_cast<const RoundScore*>(ScoreFrom.get())) return game->roundScore();
  if (!running_ && !over_) return 0;
  // Whole seconds, rounded down: 12.9 seconds played score 12.
  return static_cast<std::int32_t>(std::floor(engine::Time::timeAsDouble() - roundStart_));
}

void GameShell::lateUpdate() {
  // Held from the end of the frame tick in which Pause came, so that this tick's routines ran in
  // a running clock and none begins a wait of the stopped one.
  if (paused_ && !clockHeld_) {
    // The scale found is kept instead of assuming 1, so a game running at 0.5 returns to 0.5.
    heldTimeScale_ = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
    clockHeld_ = true;
  }
  // The end panel stays active in later frames; over_ keeps the round from being finished and
  // stored again.
  if (!over_ && EndPanel && EndPanel->activeInHierarchy()) finishRound();
}

void GameShell::finishRound() {
  // Read before the flags change: if the end panel appears without StartRound, the seconds score
  // is 0 here, but with over_ already set it would count from a roundStart_ of 0.
  const std::int32_t final = score();
  over_ = true;
  running_ = false;
  show(PauseButton.get(), false);
  engine::Settings& stored = engine::Engine::current().settings();
  const std::string& game = sceneObject().scene()->name();
  const std::optional<std::int32_t> before = StoredBest::read(stored, game);
  // An equal result is not better: with 30 stored and LowerIsBetter set, 28 replaces it and 30
  // does not.
  const bool better = !before || (LowerIsBetter ? final < *before : final > *before);
  // The first round sets the best; a first score of nothing to speak of is no "new best".
  const bool newBest = before ? better : (LowerIsBetter || final > 0);
  if (better) stored.setInt(StoredBest::key(game), final);
  // before is dereferenced only when better is false, which implies that a stored value was found.
  const std::int32_t best = better ? final : *before;
  if (FinalScoreText) FinalScoreText->text = StoredBest::format(ScoreKind, final);
  if (BestScoreText) BestScoreText->text = "BEST " + StoredBest::format(ScoreKind, best);
  show(NewBestMark.get(), newBest);
}

void GameShell::releaseClock() {
  if (!clockHeld_) return;
  engine::Time::setTimeScale(heldTimeScale_);
  clockHeld_ = false;
}

void GameShell::onDestroy() { releaseClock(); }

}  // namespace Velk::ZURO_KIT
