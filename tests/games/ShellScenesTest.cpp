// The application's scene files played headless from the build list: the start-up scene
// brings the ad manager and the menu, the menu opens scenes by build index, and the
// collect game runs to its end and restarts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/SdkManager.h"
#include "ads/gdt/GDTSDK.h"
#include "platform/adnetwork/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "games/shell/Collect.h"
#include "games/shell/MenuGenerator.h"
#include "tests/games/ShellRig.h"

namespace Velk::ZURO_KIT {
namespace {

using Strings = std::vector<std::string>;

constexpr int kNetworks = 9;  // the values of EAdsChannel

Strings buildNames(const engine::BuildList& list) {
  Strings names;
  for (const auto& entry : list.entries()) names.push_back(entry.name);
  return names;
}

Strings childNames(const engine::SceneObject& object) {
  Strings names;
  for (const auto& child : object.children()) names.push_back(child->name());
  return names;
}

TEST(StartupScene, BringsTheKeptAdManagerAndAddsTheMenuWithAButtonPerScene) {
  ShellRig rig;
  rig.start(0);
  rig.runTo(3);
  EXPECT_EQ(rig.scenes(), (Strings{"Startup:0", "Menu:1"}));

  ads::SdkManager* manager = ads::SdkManager::Instance.get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->sceneObject().scene(), &rig.engine.keptScene());
  Strings networks;
  for (int i = 0; i < kNetworks; ++i) networks.push_back(ads::toString(static_cast<ads::EAdsChannel>(i)));
  EXPECT_EQ(childNames(manager->sceneObject()), networks);
  for (const auto& child : manager->sceneObject().children())
    EXPECT_NE(child->getComponent<ads::AdsSDKBase>(), nullptr) << child->name();
  EXPECT_EQ(manager->adsSdk.get(), manager->sceneObject().children()[0]->getComponent<ads::AdsSDKBase>());
  EXPECT_NE(manager->gameAnalytics.get(), nullptr);

  // The menu's list is the build list: button i is named after the scene of build index i and
  // captioned with its title; the start-up scene and the menu are not shown.
  const engine::SceneObject* buttons = rig.find("Canvas/Menu/Buttons");
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(childNames(*buttons), buildNames(rig.engine.buildList()));
  for (const auto& button : buttons->children()) {
    const engine::BuildList::Entry& entry = *rig.engine.buildList().at(*rig.engine.buildList().indexOf(button->name()));
    const bool shown = entry.menu.at("section") != "hidden";
    EXPECT_EQ(button->activeSelf(), shown) << button->name();
    if (shown) EXPECT_EQ(button->getComponentInChildren<engine::Text>()->text, entry.menu.at("title"));
  }
  EXPECT_FALSE(rig.find("Canvas/Menu/Buttons/Startup")->activeSelf());
  EXPECT_FALSE(rig.find("Canvas/Menu/Buttons/Menu")->activeSelf());
  EXPECT_TRUE(rig.find("Canvas/Menu/Buttons/Dodge/Rule")->activeSelf());
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty()) << rig.lines(engine::LogLevel::Warning).front();
  EXPECT_TRUE(rig.lines(engine::LogLevel::Error).empty()) << rig.lines(engine::LogLevel::Error).front();
}

TEST(StartupScene, LoadedAgainItKeepsTheFirstAdManagerAndBringsTheMenuBack) {
  ShellRig rig;
  rig.start(0);
  rig.play("4 click Canvas/Menu/Buttons/ControllerDemo\n");
  rig.runTo(4);
  ads::SdkManager* first = ads::SdkManager::Instance.get();
  EXPECT_EQ(rig.scenes(), (Strings{"ControllerDemo:" + std::to_string(*rig.engine.buildList().indexOf("ControllerDemo"))}));
  rig.engine.loadScene(0);
  rig.runTo(8);
  EXPECT_EQ(rig.scenes(), (Strings{"Startup:0", "Menu:1"}));
  EXPECT_EQ(ads::SdkManager::Instance.get(), first);
  EXPECT_EQ(rig.engine.keptScene().roots().size(), 1u) << "the second manager took its object with it";
}

// The menu of the build list, over stand-in scenes of the same names: each button opens its index.
TEST(MenuScene, EveryButtonOpensTheSceneOfItsBuildIndex) {
  const engine::BuildList real = engine::BuildList::load(ZURO_SOURCE_DIR "/content/build.json");
  std::vector<std::string> standIns;
  for (const auto& entry : real.entries()) standIns.push_back(writeSceneFile(entry.name, R"("objects": [])"));
  const std::string list = writeBuildList("stand-ins", standIns);

  for (int index = 0; index < static_cast<int>(real.size()); ++index) {
    const std::string& name = real.entries()[static_cast<std::size_t>(index)].name;
    SCOPED_TRACE(name);
    ShellRig rig(list);
    rig.engine.loadSceneFileNow(real.at(1)->path, 1);
    rig.play("2 click Canvas/Menu/Buttons/" + name + "\n");
    rig.runTo(2);
    EXPECT_EQ(rig.scenes(), (Strings{name + ":" + std::to_string(index)}));
    EXPECT_TRUE(rig.lines(engine::LogLevel::Error).empty()) << rig.lines(engine::LogLevel::Error).front();
  }
}

// From the menu into the collect game: a drag walks the player up the first column of
// coins, the keys take it through the other three; the 16th coin ends the game with the
// game-over ads, and the restart button starts the game over.
TEST(CollectScene, SixteenPickUpsEndTheGameAndRestartStartsItOver) {
  ShellRig rig;
  rig.start(0);
  rig.play(R"(
4 click Canvas/Menu/Buttons/Collect
10 touch began 0 540 600
11 touch moved 0 540 800
115 touch ended 0 540 800
117 key down D
141 key up D
143 key down S
227 key up S
229 key down D
253 key up D
255 key down W
339 key up W
341 key down D
365 key up D
367 key down S
451 key up S
470 click "Canvas/Game Over/Restart"
)");
  rig.runTo(4);
  const Strings collectScene = {"Collect:" + std::to_string(*rig.engine.buildList().indexOf("Collect"))};
  ASSERT_EQ(rig.scenes(), collectScene);

  rig.runTo(469);
  Strings expectedPickUps;
  for (int column : {0, 1, 2, 3})
    for (int row = 0; row < 4; ++row) {
      // Up the odd columns, down the even ones.
      const int coin = column * 4 + (column % 2 == 0 ? row : 3 - row) + 1;
      expectedPickUps.push_back("获得分数Coin " + std::to_string(coin));
    }
  EXPECT_EQ(rig.infoStartingWith("获得分数"), expectedPickUps);
  EXPECT_EQ(rig.find("Player")->getComponent<Collect>()->count, 16);
  EXPECT_EQ(rig.find("Canvas/Count")->getComponent<engine::Text>()->text, "16");
  EXPECT_TRUE(rig.find("Canvas/Game Over")->activeSelf());
  // At this game time the global full-screen ad is still within its first interval; the
  // rewarded video is on screen.
  const auto shown = adnetwork::AdNetwork::shared().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, adnetwork::AdKind::RewardVideo);
  EXPECT_EQ(ads::GDTRewardVideo::pos, "adid");

  rig.runTo(471);
  EXPECT_EQ(rig.scenes(), collectScene);
  EXPECT_EQ(rig.find("Player")->getComponent<Collect>()->count, 0);
  EXPECT_EQ(rig.find("Canvas/Count")->getComponent<engine::Text>()->text, "0");
  EXPECT_FALSE(rig.find("Canvas/Game Over")->activeSelf());
  for (const auto& coin : rig.find("Coins")->children()) EXPECT_TRUE(coin->activeSelf()) << coin->name();
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty()) << rig.lines(engine::LogLevel::Warning).front();
  EXPECT_TRUE(rig.lines(engine::LogLevel::Error).empty()) << rig.lines(engine::LogLevel::Error).front();
}

}  // namespace
}  // namespace Velk::ZURO_KIT
