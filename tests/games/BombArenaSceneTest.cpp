// The Bomb Arena scene played whole, headless: crosses flash and burst on free cells, the
// launcher lobs bombs at the player, and the fire's defeat ends the game with the panel,
// the time survived and the ad manager's game-over ads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/dev/SimulatedAdsSDK.h"
#include "ads/SdkManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "games/bombarena/GameSettings_BombArena.h"
#include "games/shell/UiManager.h"
#include "kit/control/Zuro_Controller.h"
#include "kit/damage/Zuro_Damage.h"
#include "kit/hazards/ExplosionLine.h"
#include "kit/spawn/Zuro_Spawn.h"
#include "tests/support/SceneRig.h"

namespace Velk::ZURO_KIT {
namespace {

constexpr const char* kScene = ZURO_SOURCE_DIR "/content/scenes/BombArena.json";

struct ArenaRig : testing_support::SceneRig {
  ArenaRig() {
    for (const char* sound : {"Beep", "Boom", "Step", "Hit", "Lose", "Music"}) engine::AudioClip::define(sound, 0.5f);
    engine.buildList().add("BombArena", kScene);
    engine.loadSceneFileNow(kScene, 0);
    engine::SceneObject& root = engine::SceneObject::create("Ads");
    provider = &engine::SceneObject::create("GDT", &root.transform()).addComponent<ads::SimulatedAdsSDK>();
    provider->rewardReady = provider->fullScreenReady = true;
    root.addComponent<ads::SdkManager>().adsSdk = provider;
  }

  ads::SimulatedAdsSDK* provider = nullptr;
};

TEST(BombArenaScene, APlayerStandingStillIsCaughtByTheFirstBombAndTheGameOverPanelAsksForTheAds) {
  ArenaRig rig;
  // Past the pacing interval of the global full-screen ad, so that both game-over calls reach the provider.
  while (engine::Time::timeAsDouble() < 500) rig.engine.tick(0.25f);
  auto& game = rig.component<GameSettings_BombArena>("Game");
  auto& damage = rig.component<Zuro_Damage>("Player");
  EXPECT_FALSE(rig.component<Zuro_Spawn>("Cross Spawner").Enable()) << "nothing before the start";
  game.StartGame();
  rig.provider->clearCalls();

  int ticks = 0;
  while (!damage.isDefeated() && ticks < 12 * 60) {
    rig.run(1);
    ++ticks;
  }
  ASSERT_TRUE(damage.isDefeated()) << "no fire reached the player";
  // The first bomb is lobbed 2 s after the start and bursts 3.2 s after its launch.
  EXPECT_NEAR(ticks * ArenaRig::kStep, 5.2, 0.2);
  EXPECT_FALSE(rig.find("Player").activeSelf());
  EXPECT_TRUE(rig.find("Canvas/EndUI").activeSelf());
  EXPECT_FALSE(rig.find("Canvas/InGameUI").activeSelf());
  EXPECT_EQ(rig.component<engine::Text>("Canvas/EndUI/Survived").text, "SURVIVED 00:05");
  EXPECT_FALSE(game.playing());
  EXPECT_FALSE(rig.component<Zuro_Spawn>("Cross Spawner").Enable());
  EXPECT_FALSE(rig.component<Zuro_Controller>("Canvas/Joystick").Enable);
  const auto& calls = rig.provider->calls();
  const auto fullScreen = std::find(calls.begin(), calls.end(), "ShowFullScreenAd(FullScreen_Global)");
  const auto reward = std::find(calls.begin(), calls.end(), "ShowRewardAd(adid)");
  EXPECT_NE(fullScreen, calls.end());
  EXPECT_NE(reward, calls.end());
  EXPECT_LT(fullScreen, reward);

  rig.run(3 * 60);
  EXPECT_EQ(rig.component<engine::Text>("Canvas/HUD/Clock").text, "00:05") << "the clock stopped";
  EXPECT_FALSE(rig.log.contains(engine::LogLevel::Error, ""));
}

TEST(BombArenaScene, CrossesSetOnFreeCellsReachOneCellShortOfThePillarsAndBurst) {
  ArenaRig rig;
  rig.run(1);  // the start calls, as before a click on the start button
  rig.component<GameSettings_BombArena>("Game").StartGame();
  int explosions = 0;
  rig.component<ExplosionLine>("Lines").OnExplosion.addListener([&] { ++explosions; });
  rig.run(70);  // the first cycle has set its crosses
  const engine::SceneObject& crosses = rig.find("Crosses");
  ASSERT_EQ(crosses.children().size(), 2u);
  for (const auto& cross : crosses.children()) {
    const engine::Vector3 p = cross->transform().position();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.z, std::round(p.z));
    const bool onPillar = static_cast<int>(p.x) % 2 == 0 && static_cast<int>(p.z) % 2 == 0 && p.x != 0 && p.z != 0;
    EXPECT_FALSE(onPillar && std::abs(p.x) <= 6 && std::abs(p.z) <= 6) << "a cross on the pillar at " << p.x << " " << p.z;
  }
  // Keep the player out of the fire: the test is about the crosses.
  rig.component<Zuro_Damage>("Player").DamageTags.clear();
  int ticks = 0;
  while (explosions == 0 && ticks < 8 * 60) {
    rig.run(1);
    ++ticks;
  }
  ASSERT_EQ(explosions, 1);
  for (const auto& cross : rig.find("Crosses").children()) {
    if (!cross->transform().find("Fire H")->sceneObject().activeSelf()) continue;  // a later cycle's
    const float row = cross->transform().find("Area H")->sceneObject().getComponent<engine::BoxCollider>()->size().z;
    const float column = cross->transform().find("Area V")->sceneObject().getComponent<engine::BoxCollider>()->size().z;
    // Whole cells, and at most the 5 cells a side that MaxScale allows.
    EXPECT_EQ(row, std::round(row));
    EXPECT_EQ(column, std::round(column));
    EXPECT_LE(row, 10);
    EXPECT_LE(column, 10);
  }
}

TEST(Zuro_Damage, ACollisionDefeatShowsTheScenesGameOverPanelAndATriggerDefeatDoesNot) {
  for (const bool byCollision : {true, false}) {
    engine::Engine engine;
    engine::SceneObject& panel = engine::SceneObject::create("Game Over");
    panel.setActive(false);
    engine::SceneObject::create("UI Manager").addComponent<UiManager>().gameOverUI = &panel;
    auto& damage = engine::SceneObject::create("Player").addComponent<Zuro_Damage>();
    damage.DamageTags = {"Fire"};
    engine::SceneObject& fire = engine::SceneObject::create("Fire");
    fire.setTag("Fire");
    auto& collider = fire.addComponent<engine::SphereCollider>();
    if (byCollision) {
      engine::Collision collision;
      collision.collider = &collider;
      damage.onCollisionEnter(collision);
    } else {
      damage.onTriggerEnter(collider);
    }
    EXPECT_TRUE(damage.isDefeated());
    EXPECT_EQ(panel.activeSelf(), byCollision) << (byCollision ? "collision" : "trigger");
  }
}

}  // namespace
}  // namespace Velk::ZURO_KIT
