// The collect game and the game-over screen: pick-ups counted and switched off, the game
// ended from passCount on with the panel and the ad manager's two calls, and the restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/dev/SimulatedAdsSDK.h"
#include "ads/SdkManager.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "games/shell/Collect.h"
#include "games/shell/UiManager.h"
#include "tests/games/ShellRig.h"

namespace Velk::ZURO_KIT {
namespace {

using Strings = std::vector<std::string>;

// The calls of one reward ad: a readiness check, then the two forms of the show call. They are
// kept apart because they end the first game-over list and make up the whole of the second.
const Strings kRewardCalls = {"IsRewardAdReady", "ShowRewardAd(adid)", "ShowRewardAd(adid, none)"};

// A game scene built in code: the player with Collect and its count text, a UiManager with
// its panel (hidden), and optionally the ad manager with a simulated provider whose ads are ready.
class CollectTest : public testing::Test {
 protected:
  // Without an ad manager the provider pointer stays null, so takeCalls() must not be used in
  // tests built that way.
  explicit CollectTest(bool withAdManager = true) {
    if (withAdManager) {
      engine::SceneObject& ads = engine::SceneObject::create("Ads");
      provider = &engine::SceneObject::create("GDT", &ads.transform()).addComponent<ads::SimulatedAdsSDK>();
      // All three kinds are ready, so that a missing show call can be put down to the manager's
      // own pacing and not to the provider.
      provider->rewardReady = provider->fullScreenReady = provider->interstitialReady = true;
      ads.addComponent<ads::SdkManager>().adsSdk = provider;
    }
    panel = &engine::SceneObject::create("Game Over");
    // Hidden from the start, so that a visible panel proves that the game was ended.
    panel->setActive(false);
    ui = &engine::SceneObject::create("UI Manager").addComponent<UiManager>();
    ui->gameOverUI = panel;
    engine::SceneObject& player = engine::SceneObject::create("Player");
    collect = &player.addComponent<Collect>();
    countText = &engine::SceneObject::create("Count").addComponent<engine::Text>();
    collect->countText = countText;
  }
  // Returns the collider, which the tests hand straight to onTriggerEnter; no physics step is
  // needed for a pick-up.
  engine::Collider& pickUp(const std::string& name, const std::string& tag = "Score Object") {
    engine::SceneObject& object = engine::SceneObject::create(name);
    object.setTag(tag);
    auto& collider = object.addComponent<engine::SphereCollider>();
    collider.setIsTrigger(true);
    return collider;
  }
  // Copies the list before clearing it, so each check sees only the calls made since the one
  // before.
  Strings takeCalls() {
    Strings calls = provider->calls();
    provider->clearCalls();
    return calls;
  }

  // Declared before the pointers and built before the constructor's body runs, since the objects
  // created there need its engine.
  ShellRig rig;
  ads::SimulatedAdsSDK* provider = nullptr;
  engine::SceneObject* panel = nullptr;
  UiManager* ui = nullptr;
  Collect* collect = nullptr;
  engine::Text* countText = nullptr;
};

TEST_F(CollectTest, TheSixteenthPickUpEndsTheGameWithTheGameOverAds) {
  // Past the global full-screen ad's first interval, so that the manager shows it.
  rig.engine.tick(500);
  // Guards the numbers below: they rest on the default limit of 16, which the fixture leaves
  // alone.
  ASSERT_EQ(collect->passCount, 16);
  Strings expectedLog;
  for (int i = 1; i <= 15; ++i) {
    engine::Collider& coin = pickUp("Coin " + std::to_string(i));
    collect->onTriggerEnter(coin);
    expectedLog.push_back("获得分数Coin " + std::to_string(i));
    EXPECT_FALSE(coin.sceneObject().activeSelf());
    EXPECT_EQ(countText->text, std::to_string(i));
  }
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(takeCalls().empty()) << "the game goes on before the 16th";

  collect->onTriggerEnter(pickUp("Coin 16"));
  expectedLog.push_back("获得分数Coin 16");
  EXPECT_EQ(collect->count, 16);
  EXPECT_TRUE(panel->activeSelf());
  // The order is part of the check: the global full-screen ad, then the interstitial, then the
  // reward ad, with the readiness of each asked before it is shown.
  Strings expected = {"IsFullScreenAdReady", "ShowFullScreenAd(FullScreen_Global)",
                      "ShowFullScreenAd(FullScreen_Global, none)", "IsInterstitialAdReady",
                      "ShowInterstitialAd(Interstitial_Pause)", "ShowInterstitialAd(Interstitial_Pause, none)"};
  expected.insert(expected.end(), kRewardCalls.begin(), kRewardCalls.end());
  EXPECT_EQ(takeCalls(), expected);

  // The game is over, yet pick-ups still count and ask again (the global ad now waits for its interval).
  collect->onTriggerEnter(pickUp("Coin 17"));
  expectedLog.push_back("获得分数Coin 17");
  EXPECT_EQ(countText->text, "17");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(takeCalls(), kRewardCalls);
  // Compares the whole log at once, so a line that is doubled, lost or out of order among the 17
  // pick-ups fails here.
  EXPECT_EQ(rig.infoStartingWith("获得分数"), expectedLog);
}

TEST_F(CollectTest, OnlyTheScoreObjectTagMakesAPickUp) {
  // The tag has to match exactly: a different case or one trailing space already makes it another
  // tag.
  for (const char* tag : {"Untagged", "Enemy", "score object", "Score Object "}) {
    SCOPED_TRACE(tag);
    engine::Collider& other = pickUp("Other", tag);
    collect->onTriggerEnter(other);
    EXPECT_TRUE(other.sceneObject().activeSelf());
  }
  EXPECT_EQ(collect->count, 0);
  // The text is written on a pick-up only, so before the first one it is empty and not "0".
  EXPECT_EQ(countText->text, "");
  EXPECT_TRUE(rig.log.lines().empty());
}

TEST_F(CollectTest, TheManagerCreatedLastEndsTheGame) {
  engine::SceneObject& laterPanel = engine::SceneObject::create("Later Panel");
  laterPanel.setActive(false);
  // Creating a second manager replaces the shared instance, so the pick-up below reaches this one
  // and the first panel stays hidden.
  UiManager& later = engine::SceneObject::create("Later").addComponent<UiManager>();
  later.gameOverUI = &laterPanel;
  collect->passCount = 1;
  collect->onTriggerEnter(pickUp("Coin"));
  EXPECT_EQ(UiManager::instance.get(), &later);
  EXPECT_TRUE(laterPanel.activeSelf());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(CollectTest, WithoutAUiManagerTheCountGoesOnAndTheFaultIsNamed) {
  engine::Engine::current().destroy(ui->sceneObject());
  // Destruction takes effect with the frame, so one has to pass before the manager is really gone.
  rig.engine.tick(ShellRig::kStep);
  collect->passCount = 1;
  collect->onTriggerEnter(pickUp("Coin"));
  // The pick-up is counted before the end of the game is tried, so a missing manager costs the
  // panel but not the count.
  EXPECT_EQ(collect->count, 1);
  EXPECT_EQ(rig.lines(engine::LogLevel::Warning),
            (Strings{"Collect on \"Player\": no UiManager in the scene to end the game"}));
}

class CollectWithoutAdManagerTest : public CollectTest {
 protected:
  // The test macro builds its fixture without arguments, so leaving out the ad manager takes a
  // class of its own.
  CollectWithoutAdManagerTest() : CollectTest(false) {}
};

TEST_F(CollectWithoutAdManagerTest, ThePanelStillShowsAndTheSkippedAdsAreNamed) {
  collect->passCount = 1;
  collect->onTriggerEnter(pickUp("Coin"));
  // The panel does not depend on the ads: it is shown even though the ad calls are skipped with a
  // single warning.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(rig.lines(engine::LogLevel::Warning),
            (Strings{"UiManager on \"UI Manager\": no ad manager (SdkManager), the game-over ads are skipped"}));
}

// The restart button reloads the active scene by name at the end of the frame tick and
// hides the panel at once.
TEST(UiManagerRestart, TheButtonReloadsTheActiveSceneByName) {
  // The button is wired in the scene data by target name and operation, so the click below goes
  // through the same binding as in a real scene and not through a direct call.
  const std::string game = writeSceneFile("Game", R"("objects": [
    { "name": "UI Manager", "components": [ { "type": "UiManager", "gameOverUI": { "ref": "Game Over" } } ] },
    { "name": "Game Over", "active": false, "children": [
        { "name": "Restart", "components": [
            { "type": "Button", "onClick": [ { "target": "UI Manager", "op": "UiManager.ReStart" } ] } ] } ] } ])");
  ShellRig rig(writeBuildList("restart", {game}));
  rig.start(0);
  rig.runTo(1);
  engine::SceneObject* panel = rig.find("Game Over");
  // Goes false once its object is destroyed, which lets the test tell the old panel from a new one
  // of the same name. The raw pointer must not be used after the reload.
  const engine::Ref<engine::SceneObject> before(panel);
  UiManager::instance->GameOver();
  ASSERT_TRUE(panel->activeSelf());
  rig.find("Game Over/Restart")->getComponent<engine::Button>()->click();
  EXPECT_FALSE(panel->activeSelf());
  rig.runTo(2);
  EXPECT_FALSE(before) << "the scene was loaded anew";
  // Still a single scene with the same build index: the reload replaced it and did not add a
  // second copy.
  EXPECT_EQ(rig.scenes(), (Strings{"Game:0"}));
  ASSERT_NE(rig.find("Game Over"), nullptr);
  EXPECT_FALSE(rig.find("Game Over")->activeSelf());
  // The shared instance has to follow the reload; otherwise the next game over would go to the
  // manager of the scene that was dropped.
  EXPECT_EQ(UiManager::instance->sceneObject().scene(), &rig.engine.activeScene());
}

}  // namespace
}  // namespace Velk::ZURO_KIT
