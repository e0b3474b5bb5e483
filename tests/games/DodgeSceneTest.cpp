// The Dodge scene played whole, headless, by scripted players.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DodgeRig.h"
#include "ads/SdkManager.h"
#include "engine/base/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "games/dodge/CharacterControl_Dodge.h"
#include "games/dodge/GameSettings_Dodge.h"
#include "kit/control/Zuro_Controller.h"
#include "kit/movement/Zuro_FreeMovement.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {
namespace {

using Strings = std::vector<std::string>;

// From the second frame tick on: the scene's components take their start calls in the first.
const char* const kStart = "2 click Canvas/StartUI/StartButton\n";

// Every bull starts straight behind the player's start point, 10 units away, and charges at it:
// the spawn ring shrinks to the spawner's own point, moved there, and the random turn is none.
void chargeFromBehind(Zuro_Spawn& spawner) {
  spawner.transform().setPosition(engine::Vector3(0, 0, -10));
  spawner.InnerScale = 0;
  spawner.OuterScale = 0;
  spawner.RandomRange_Minimum = 0;
  spawner.RandomRange_Maximum = 0;
}

const std::string& textOf(DodgeRig& rig, const char* path) {
  return rig.find(path).getComponent<engine::Text>()->text;
}

// Index of the first call equal to `call`, or -1.
long indexOf(const Strings& calls, const std::string& call) {
  const auto at = std::find(calls.begin(), calls.end(), call);
  return at == calls.end() ? -1 : at - calls.begin();
}

TEST(DodgeScene, PlayerStandingStillIsHitAndTheEndPanelWithBothAdsFollowsThreeSecondsLater) {
  DodgeRig rig;
  rig.adsProvider->fullScreenReady = true;
  rig.adsProvider->rewardReady = true;
  // Past the pacing interval of the global full-screen ad, so that both game-over calls reach the provider.
  rig.idleUntil(500);
  ASSERT_EQ(rig.spawner().TotalSpawnedObjects, 0) << "no bull comes before the start";
  chargeFromBehind(rig.spawner());
  rig.play(kStart);

  const int hitAfter = rig.runUntil([&] { return rig.character().Defeat; }, 10 * 60);
  ASSERT_GT(hitAfter, 0) << "the bull never reached the player";
  // The same frame tick: movement and controller are off, the end panel not yet shown.
  EXPECT_TRUE(rig.game().defeated());
  EXPECT_FALSE(rig.find("Player").getComponent<Zuro_FreeMovement>()->Enable);
  EXPECT_FALSE(rig.find("Canvas/Joystick").getComponent<Zuro_Controller>()->Enable);
  EXPECT_FALSE(rig.find("Player/Crown").activeSelf());
  EXPECT_TRUE(rig.find("Canvas/InGameUI").activeSelf());
  rig.adsProvider->clearCalls();

  rig.run(3 * 60 - 1);
  EXPECT_FALSE(rig.find("Canvas/EndUI").activeSelf());
  EXPECT_TRUE(rig.adsProvider->calls().empty()) << rig.adsProvider->calls().front();
  rig.run(1);
  EXPECT_TRUE(rig.find("Canvas/EndUI").activeSelf());
  EXPECT_FALSE(rig.find("Canvas/InGameUI").activeSelf());
  const Strings& calls = rig.adsProvider->calls();
  const long fullScreen = indexOf(calls, "ShowFullScreenAd(FullScreen_Global)");
  const long reward = indexOf(calls, "ShowRewardAd(adid)");
  EXPECT_GE(fullScreen, 0) << "no global full-screen ad";
  EXPECT_GT(reward, fullScreen) << "no rewarded video after the full-screen ad";
  // The bulls keep coming after the game is over.
  EXPECT_TRUE(rig.spawner().Enable());
  EXPECT_FALSE(rig.log.contains(engine::LogLevel::Error, ""));
}

TEST(DodgeScene, PlayerWhoStepsAsideScoresTheDodgeLevelReached) {
  DodgeRig rig;
  chargeFromBehind(rig.spawner());
  // A drag to the right for a quarter of a second takes the player 1.5 units aside: close
  // enough to the passing bull for its inner zone, clear of its body.
  rig.play(std::string(kStart) +
           "10 touch began 0 540 700\n"
           "11 touch moved 0 700 700\n"
           "26 touch ended 0 700 700\n");
  const int scoredAfter = rig.runUntil([&] { return rig.game().currentScore() > 0; }, 10 * 60);
  ASSERT_GT(scoredAfter, 0) << "no dodge was scored";
  EXPECT_FALSE(rig.character().Defeat);
  EXPECT_EQ(rig.game().currentScore(), 5) << "a Perfect dodge";
  EXPECT_EQ(textOf(rig, "Canvas/HUD/Score"), "5");
  EXPECT_NEAR(rig.find("Player").transform().position().x, 1.5f, 0.1f);
  bool popup = false;
  for (const auto& root : rig.engine.activeScene().roots()) popup = popup || root->name() == "Popup Perfect(Clone)";
  EXPECT_TRUE(popup);
}

TEST(DodgeScene, RestartAfterTheGameIsOverReloadsTheSceneWithTheScoreAtZero) {
  DodgeRig rig;
  Zuro_Spawn& spawner = rig.spawner();
  chargeFromBehind(spawner);
  // Two bulls, 2 seconds apart: the player steps aside for the first and back into the second's way.
  spawner.SpawnRatePerCycle = 2;
  spawner.CycleTime = 4;
  spawner.EnableRateAccelerator = false;
  rig.play(std::string(kStart) +
           "10 touch began 0 540 700\n"
           "11 touch moved 0 700 700\n"
           "26 touch ended 0 700 700\n"
           "250 touch began 0 540 700\n"
           "251 touch moved 0 380 700\n"
           "266 touch ended 0 380 700\n");
  ASSERT_GT(rig.runUntil([&] { return rig.find("Canvas/EndUI").activeSelf(); }, 15 * 60), 0);
  ASSERT_GT(rig.game().currentScore(), 0);
  const ads::SdkManager* manager = ads::SdkManager::Instance.get();

  rig.play("1 click Canvas/EndUI/RestartButton\n");
  rig.run(1);
  EXPECT_EQ(rig.game().currentScore(), 0);
  EXPECT_EQ(textOf(rig, "Canvas/HUD/Score"), "0");
  EXPECT_EQ(textOf(rig, "Canvas/HUD/Clock"), "00:00");
  EXPECT_TRUE(rig.find("Canvas/StartUI").activeSelf());
  EXPECT_FALSE(rig.find("Canvas/EndUI").activeSelf());
  EXPECT_FALSE(rig.character().Defeat);
  EXPECT_EQ(rig.spawner().TotalSpawnedObjects, 0);
  EXPECT_EQ(ads::SdkManager::Instance.get(), manager) << "the ad manager is kept across the reload";

  // And the new game plays: its clock shows the first second one second after the start.
  rig.play(kStart);
  rig.run(61);
  EXPECT_EQ(textOf(rig, "Canvas/HUD/Clock"), "00:00");
  rig.run(1);
  EXPECT_EQ(textOf(rig, "Canvas/HUD/Clock"), "00:01");
}

TEST(DodgeScene, WithoutAnAdManagerTheGameEndsWithOneWarning) {
  DodgeRig rig(DodgeRig::Ads::None);
  chargeFromBehind(rig.spawner());
  rig.play(kStart);
  ASSERT_GT(rig.runUntil([&] { return rig.find("Canvas/EndUI").activeSelf(); }, 15 * 60), 0);
  Strings warnings;
  for (const engine::LogLine& line : rig.log.lines())
    if (line.level != engine::LogLevel::Info) warnings.push_back(line.text);
  EXPECT_EQ(warnings, Strings{"GameSettings_Dodge on \"Game\": no ad manager (SdkManager), the game-over ads are skipped"});
}

}  // namespace
}  // namespace Velk::ZURO_KIT
