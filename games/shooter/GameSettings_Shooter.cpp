/*
 * Switches the parts of a shooter round on and off together and keeps the kill count. StartGame
 * and Defeated both go through switchPlay, and the playing flag it sets makes a repeated call of
 * either do nothing. Kills come in through AddKill, and the final count is written once, at
 * defeat. References left unset are skipped, so a scene can do without some of the parts or texts.
 */
#include "games/shooter/GameSettings_Shooter.h"

#include "engine/describe/Describe.h"
#include "engine/ui/Text.h"
#include "kit/control/Zuro_Controller.h"
#include "kit/movement/Zuro_Aim.h"
#include "kit/movement/Zuro_FreeMovement.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(GameSettings_Shooter)

void GameSettings_Shooter::describe(engine::TypeBuilder<GameSettings_Shooter>& t) {
  using G = GameSettings_Shooter;
  t.field("Movement", &G::Movement)
      .field("Aim", &G::Aim)
      .field("Controllers", &G::Controllers)
      .field("EnemySpawner", &G::EnemySpawner)
      .field("StartUI", &G::StartUI)
      .field("InGameUI", &G::InGameUI)
      .field("KillText", &G::KillText)
      .field("FinalKillText", &G::FinalKillText)
      .field("AimSystemText", &G::AimSystemText)
      .runtimeField("kills", &G::kills)
      .runtimeField("playing", &G::playing)
      .op("StartGame", &G::StartGame)
      .op("AddKill", &G::AddKill)
      .op("Defeated", &G::Defeated)
      .op("ToggleJoystickAim", &G::ToggleJoystickAim);
}

void GameSettings_Shooter::start() {
  // Fills both texts before play begins, so that they don't show their authored content until the
  // first kill or toggle.
  showKills();
  showAimSystem();
}

void GameSettings_Shooter::StartGame() {
  if (playing_) return;
  switchPlay(true);
  if (InGameUI) InGameUI->setActive(true);
  if (StartUI) StartUI->setActive(false);
}

void GameSettings_Shooter::AddKill() {
  // Counted whether or not play is on; FinalKillText keeps the number written at defeat.
  ++kills_;
  showKills();
}

void GameSettings_Shooter::Defeated() {
  // Ends a round just once, and ignores a defeat reported before StartGame.
  if (!playing_) return;
  switchPlay(false);
  if (InGameUI) InGameUI->setActive(false);
  if (FinalKillText) FinalKillText->text = "KILLS " + std::to_string(kills_);
}

void GameSettings_Shooter::ToggleJoystickAim() {
  if (!Aim) return;
  using System = Zuro_Aim::AimSystem;
  Aim->OnInputReleased(false);  // an aim in progress ends with the system it began with
  // The type changes only after the release above, which must still reach the system that began
  // the aim.
  Aim->AimType = Aim->AimType == System::AimOnTouch ? System::AimOnRelease : System::AimOnTouch;
  showAimSystem();
}

void GameSettings_Shooter::switchPlay(bool on) {
  // The one place that writes playing_, so the flag and the switched parts change together.
  playing_ = on;
  if (Movement) Movement->EnableState(on);
  if (Aim) Aim->EnableState(on);
  for (const auto& controller : Controllers)
    if (controller) controller->EnableState(on);
  if (EnemySpawner) EnemySpawner->EnableState(on);
}

void GameSettings_Shooter::showKills() {
  if (KillText) KillText->text = "KILLS " + std::to_string(kills_);
}

void GameSettings_Shooter::showAimSystem() {
  if (!AimSystemText || !Aim) return;
  // Only AimOnRelease has wording of its own; every other system is shown as hold to shoot.
  AimSystemText->text =
      Aim->AimType == Zuro_Aim::AimSystem::AimOnRelease ? "AIM: SHOOT ON RELEASE" : "AIM: HOLD TO SHOOT";
}

}  // namespace Velk::ZURO_KIT
