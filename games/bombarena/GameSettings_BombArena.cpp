/*
 * Runs a round between StartGame and Defeated. StartGame switches the play components on and
 * starts two endless routines, one counting seconds into survived_ and one launching bombs;
 * Defeated switches the components off, stops both routines and shows the final time. The playing_
 * flag makes repeated calls of either harmless.
 */
#include "games/bombarena/GameSettings_BombArena.h"

#include <cstdio>

#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"
#include "engine/ui/Text.h"
#include "kit/control/Zuro_Controller.h"
#include "kit/damage/ProjectileGenerator.h"
#include "kit/movement/Zuro_FreeMovement.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(GameSettings_BombArena)

void GameSettings_BombArena::describe(engine::TypeBuilder<GameSettings_BombArena>& t) {
  using G = GameSettings_BombArena;
  t.field("Character", &G::Character)
      .field("Controller", &G::Controller)
      .field("CrossSpawner", &G::CrossSpawner)
      .field("Launcher", &G::Launcher)
      .field("FirstLaunchDelay", &G::FirstLaunchDelay)
      .field("LaunchPeriod", &G::LaunchPeriod)
      .field("StartUI", &G::StartUI)
      .field("InGameUI", &G::InGameUI)
      .field("CurrentTimeText", &G::CurrentTimeText)
      .field("FinalTimeText", &G::FinalTimeText)
      .op("StartGame", &G::StartGame)
      .op("Defeated", &G::Defeated);
}

void GameSettings_BombArena::StartGame() {
  // A second start during play would run two clocks and two launch loops, counting every second
  // twice.
  if (playing_) return;
  switchPlay(true);
  startRoutine(TimerControl());
  startRoutine(LaunchBombs());
  if (InGameUI) InGameUI->setActive(true);
  if (StartUI) StartUI->setActive(false);
}

void GameSettings_BombArena::Defeated() {
  if (!playing_) return;
  switchPlay(false);
  // Neither routine has an exit of its own, so this is what ends the clock and the launches.
  stopAllRoutines();
  if (InGameUI) InGameUI->setActive(false);
  if (FinalTimeText) FinalTimeText->text = "SURVIVED " + formatClock(survived_);
}

void GameSettings_BombArena::switchPlay(bool on) {
  playing_ = on;
  if (Character)
    if (auto* movement = Character->getComponent<Zuro_FreeMovement>()) movement->EnableState(on);
  if (Controller) Controller->EnableState(on);
  if (CrossSpawner) CrossSpawner->EnableState(on);
}

engine::Routine GameSettings_BombArena::TimerControl() {
  for (;;) {
    // The wait comes before the count, so only full seconds score: a defeat after 3.7 seconds
    // leaves 3.
    co_await engine::waitSeconds(1);
    ++survived_;
    if (CurrentTimeText) CurrentTimeText->text = formatClock(survived_);
  }
}

engine::Routine GameSettings_BombArena::LaunchBombs() {
  co_await engine::waitSeconds(FirstLaunchDelay);
  // A period of 0 or below still launches once a frame tick at the most.
  for (;;) {
    // The position is read afresh for each launch, so every bomb goes to where the character
    // stands at that moment. With either reference empty the launch is skipped but the loop goes
    // on.
    if (Launcher && Character) Launcher->SpawnProjectile(Character->transform().position());
    if (LaunchPeriod > 0)
      co_await engine::waitSeconds(LaunchPeriod);
    else
      co_await engine::nextFrame();
  }
}

std::string GameSettings_BombArena::formatClock(std::int32_t seconds) {
  char text[32];
  // Minutes are not carried into hours: 125 gives "02:05" and 3600 gives "60:00".
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

}  // namespace Velk::ZURO_KIT
