/*
 * Runs a round from the start to the end panel and keeps its score and clock. StartGame switches
 * the movement, controller and spawner on and starts the clock, which is a chain of one-second
 * routines; GameOver sets defeated_, and that flag is what breaks the chain. References are
 * checked where they are used, so a scene with pieces missing still runs the remaining steps, and
 * start() lists the gaps in one warning.
 */
#include "games/dodge/GameSettings_Dodge.h"

#include <cstdio>
#include <string>

#include "ads/SdkManager.h"
#include "engine/anim/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"
#include "engine/ui/Text.h"
#include "kit/control/Zuro_Controller.h"
#include "kit/movement/Zuro_FreeMovement.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(GameSettings_Dodge)

void GameSettings_Dodge::describe(engine::TypeBuilder<GameSettings_Dodge>& t) {
  using G = GameSettings_Dodge;
  t.field("Character", &G::Character)
      .field("Controller", &G::Controller)
      .field("StartUI", &G::StartUI)
      .field("InGameUI", &G::InGameUI)
      .field("EndGameUI", &G::EndGameUI)
      .field("CurrentScoreText", &G::CurrentScoreText)
      .field("CurrentTimeText", &G::CurrentTimeText)
      .field("SpawnManager", &G::SpawnManager)
      .op("StartGame", &G::StartGame)
      .op("UpdateScore", &G::UpdateScore)
      .op("GameOver", &G::GameOver)
      .op("TimerControl", &G::TimerControl)
      .op("RestartScene", &G::RestartScene);
}

void GameSettings_Dodge::start() {
  // Each missing piece only skips its own step; say once which ones the scene lacks.
  std::string missing;
  // Builds one comma-separated list, such as "Controller, StartUI"; the separator is added only
  // when something is already in it.
  auto need = [&missing](bool present, const char* what) {
    if (!present) missing += missing.empty() ? what : std::string(", ") + what;
  };
  need(Character && Character->getComponent<Zuro_FreeMovement>(), "Character with Zuro_FreeMovement");
  need(static_cast<bool>(Controller), "Controller");
  need(static_cast<bool>(SpawnManager), "SpawnManager");
  need(static_cast<bool>(StartUI), "StartUI");
  need(static_cast<bool>(InGameUI), "InGameUI");
  need(static_cast<bool>(EndGameUI), "EndGameUI");
  need(static_cast<bool>(CurrentScoreText), "CurrentScoreText");
  need(static_cast<bool>(CurrentTimeText), "CurrentTimeText");
  if (!missing.empty())
    warn("no " + missing + "; the steps that use them are skipped");
}

void GameSettings_Dodge::StartGame() {
  if (Character)
    if (auto* movement = Character->getComponent<Zuro_FreeMovement>()) movement->EnableState(true);
  if (Controller) Controller->EnableState(true);
  if (SpawnManager) SpawnManager->EnableState(true);
  // Each call begins a clock chain of its own, so StartGame is to be called once per round; two
  // chains would count two seconds per second.
  startRoutine(TimerControl());
  if (InGameUI) InGameUI->setActive(true);
  if (StartUI) StartUI->setActive(false);
}

engine::Routine GameSettings_Dodge::TimerControl() {
  // One second of real time, whatever the time scale.
  co_await engine::waitSeconds(engine::Time::timeScale());
  // The second is counted before the flag is looked at, so the pass under way at the defeat still
  // adds its second and then starts no successor.
  ++currentTime_;
  if (CurrentTimeText) CurrentTimeText->text = formatClock(currentTime_);
  if (!defeated_) startRoutine(TimerControl());
}

std::string GameSettings_Dodge::formatClock(std::int32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

void GameSettings_Dodge::UpdateScore(std::int32_t score) {
  // The total grows even without a text to show it, since roundScore() reads it.
  currentScore_ += score;
  if (!CurrentScoreText) return;
  CurrentScoreText->text = std::to_string(currentScore_);
  if (auto* punch = CurrentScoreText->getComponent<engine::Animation>()) punch->play();
}

engine::Routine GameSettings_Dodge::GameOver() {
  // Runs on the character's component: this one may be gone by the time the wait ends.
  const engine::Ref<GameSettings_Dodge> self(this);
  // Set before the wait, so the clock stops at its next pass instead of running on through the
  // three seconds to the end panel.
  defeated_ = true;
  if (Controller) Controller->EnableState(false);
  co_await engine::waitSeconds(3);
  // No member may be touched after the wait until self is known to be alive; a scene reload, for
  // example, can fall within it.
  if (!self) co_return;
  if (InGameUI) InGameUI->setActive(false);
  if (EndGameUI) EndGameUI->setActive(true);
  ads::SdkManager* ads = ads::SdkManager::Instance.get();
  if (!ads) {
    // A Dodge scene opened on its own, without the start-up scene that brings the ad manager.
    warn("no ad manager (SdkManager), the game-over ads are skipped");
    co_return;
  }
  ads->ShowGlobalFullscreenVideo();
  ads->ShowReward();
}

void GameSettings_Dodge::RestartScene() {
  engine::Engine::current().reloadActiveScene();
}

}  // namespace Velk::ZURO_KIT
