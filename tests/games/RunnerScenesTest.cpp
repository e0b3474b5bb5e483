// The two runner scenes played through as a player would: a run that picks the better gates wins,
// one that does not steer is lost, and the stored coins and level follow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RunnerRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/debug/ScriptCommands.h"
#include "engine/input/InputScript.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/runner/CharacterControl_BigBrain.h"
#include "games/runner/CharacterControl_Count.h"
#include "games/runner/GameSettings_Runner.h"
#include "kit/gates/Zuro_Repeat.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;

// A runner scene loaded with its build list entry, stored settings of its own and an input script.
class RunnerScene {
 public:
  // The engine is declared before `settings_`, so it is already there when the settings file is
  // handed to it; the stored values are in place before the scene loads and its game flow reads
  // them.
  RunnerScene(const std::string& name, const std::string& script, const std::map<std::string, int>& stored = {})
      : settings_(engine, stored), input_(engine::InputScript::parse(script, name + " test")) {
    // Defined before the scene is loaded, so that sounds looked up by name are found; each lasts
    // half a second.
    for (const char* sound : {"Coin", "Hit", "Lose", "Music", "Step", "Win"}) engine::AudioClip::define(sound, 0.5f);
    const std::string path = std::string(ZURO_SOURCE_DIR "/content/scenes/") + name + ".json";
    // The first entry of the list gets index 0, the index the scene is loaded with on the next
    // line.
    engine.buildList().add(name, path);
    scene_ = &engine.loadSceneFileNow(path, 0);
    // The engine keeps a pointer to a member, and the callback below captures `this`, so the
    // object must stay where it was made.
    engine.setInputSource(&input_);
    engine.onInputStep = [this](std::uint64_t frame) {
      engine::runScriptCommands(engine, input_.script(), static_cast<int>(frame));
    };
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(1.0f / 60);
  }
  // The path must exist, since the result is dereferenced. For an object that may be gone, ask the
  // scene itself and compare with nullptr, as the crowd test does for the beaten groups.
  SceneObject& find(const std::string& path) const { return *scene_->findByPath(path); }
  // Looks at the parents too: WinUI counts as hidden while EndGameMenu is switched off, whatever
  // its own flag says.
  bool shown(const std::string& path) const { return find(path).activeInHierarchy(); }
  std::string text(const std::string& path) const { return find(path).getComponent<engine::Text>()->text; }
  engine::Settings& stored() { return engine.settings(); }

  testing_support::LogCapture log;  // before the engine, which logs to its end
  engine::Engine engine;

 private:
  TestSettingsFile settings_;
  engine::ScriptedInput input_;
  // Set by the constructor and valid as long as the loaded scene stays; a script that changes
  // scenes would leave it pointing at the old one.
  engine::Scene* scene_ = nullptr;
};

// Starts the run and does nothing else. The click waits for frame 2, so the scene has had one full
// frame before it.
constexpr const char* kStart = "2 click Canvas/MainMenu/StartButton\n";

// Left to the +5 and x2 gates, left past the -4 (flipped), then right, left and right again.
constexpr const char* kBigBrainWin = R"(2 click Canvas/MainMenu/StartButton
77 touch began 0 540 500
78 touch moved 0 309 500
79 touch ended 0 309 500
1202 touch began 0 540 500
1203 touch moved 0 1003 500
1204 touch ended 0 1003 500
1772 touch began 0 540 500
1773 touch moved 0 77 500
1774 touch ended 0 77 500
2027 touch began 0 540 500
2028 touch moved 0 1003 500
2029 touch ended 0 1003 500
)";

TEST(BigBrainRunnerScene, ARunThroughTheBetterGatesIsWonOnTheStepsAndCountsItsCoinsUp) {
  RunnerScene game("BigBrainRunner", kBigBrainWin, {{"CurrentLevel", 5}, {"CurrentCoins", 100}});
  // One frame fills the HUD while the click on the start button is still to come, so the texts
  // show the stored values untouched by the run.
  game.run(1);
  EXPECT_EQ(game.text("Canvas/HUD/Level"), "Level 5");
  EXPECT_EQ(game.text("Canvas/HUD/Coins"), "100");
  // Together with the first frame this makes 3300 frames, 55 seconds of game time: enough for the
  // road, the steps, the panel and the full count-up.
  game.run(3299);
  const auto& brain = *game.find("Runner").getComponent<CharacterControl_BigBrain>();
  EXPECT_EQ(brain.targetScale(), 0);
  EXPECT_TRUE(game.shown("Canvas/EndGameMenu/WinUI"));
  EXPECT_FALSE(game.shown("Canvas/EndGameMenu/LoseUI"));
  EXPECT_TRUE(game.shown("Canvas/EndGameMenu/WinUI/ContinueButton"));
  EXPECT_EQ(game.stored().getInt("CurrentLevel"), 6);
  const auto& flow = *game.find("Main Control").getComponent<GameSettings_Runner>();
  const int coins = flow.collectedCoins();  // those of the run and those the count-up added
  // A lower bound, not an exact number, so that small changes to the road do not break the test;
  // the checks below compare the stored total and the shown score with the actual count.
  EXPECT_GT(coins, 10);
  // Starting from 100 proves that the run is added to the stored coins and does not replace them.
  EXPECT_EQ(game.stored().getInt("CurrentCoins"), 100 + coins);
  EXPECT_EQ(game.text("Canvas/EndGameMenu/WinUI/Score"), "x" + std::to_string(coins)) << "the count ends at the total";
  EXPECT_GE(game.find("Main Control").getComponent<Zuro_Repeat>()->coloured(), 1);
}

TEST(BigBrainRunnerScene, ARunThatDoesNotSteerLosesItsHeadOnTheRoad) {
  RunnerScene game("BigBrainRunner", kStart);
  // 45 seconds of game time, with no touch in the script, so the runner keeps the lane it starts
  // in.
  game.run(2700);
  EXPECT_TRUE(game.shown("Canvas/EndGameMenu/LoseUI"));
  EXPECT_FALSE(game.shown("Canvas/EndGameMenu/WinUI"));
  // Tells a loss on the road from one after the finish line, where the same panel could not show
  // the difference.
  EXPECT_LT(game.find("Runner").transform().position().z, 300) << "before the finish";
  // Nothing was stored beforehand, so 1 is the level written at the first start, and a loss leaves
  // it there.
  EXPECT_EQ(game.stored().getInt("CurrentLevel"), 1);
}

// Left at once, and the crowd keeps to the left lane.
constexpr const char* kCrowdWin = R"(2 click Canvas/MainMenu/StartButton
40 touch began 0 540 500
41 touch moved 0 309 500
42 touch ended 0 309 500
)";

TEST(CrowdRunnerScene, ACrowdThatKeepsLeftFightsThroughAndWinsWithItsTower) {
  RunnerScene game("CrowdRunner", kCrowdWin);
  // 60 seconds at 60 frames each, to cover the fights, the tower and the end panel.
  game.run(3600);
  const auto& crowd = *game.find("Crowd").getComponent<CharacterControl_Count>();
  EXPECT_GE(crowd.counterLevels(), 4);
  // The container is empty although the run is won: the figures have left it for the steps. An
  // empty container alone therefore does not mean a lost crowd.
  EXPECT_EQ(game.find("Crowd/Figures").children().size(), 0u) << "every figure stays on a step";
  EXPECT_TRUE(game.shown("Canvas/EndGameMenu/WinUI"));
  EXPECT_FALSE(game.shown("Canvas/EndGameMenu/LoseUI"));
  EXPECT_EQ(game.stored().getInt("CurrentLevel"), 2);
  const auto& flow = *game.find("Main Control").getComponent<GameSettings_Runner>();
  // No coins were stored before, so the total equals the coins of this run, those added by the
  // count-up included.
  EXPECT_EQ(game.stored().getInt("CurrentCoins"), flow.collectedCoins());
  // The groups are named "Enemies 1" to "Enemies 4". The scene is asked directly because a missing
  // object is the expected answer here.
  for (int group = 1; group <= 4; ++group)
    EXPECT_EQ(game.engine.activeScene().findByPath("Road Things/Enemies " + std::to_string(group)), nullptr)
        << "group " << group << " is beaten and gone";
}

TEST(CrowdRunnerScene, ACrowdThatRunsDownTheMiddleIsUsedUp) {
  RunnerScene game("CrowdRunner", kStart);
  // 50 seconds without a touch; by then the crowd has met enough in the middle lane to be down to
  // nobody.
  game.run(3000);
  EXPECT_EQ(game.find("Crowd").getComponent<CharacterControl_Count>()->numberOfChilds(), 0);
  EXPECT_TRUE(game.shown("Canvas/EndGameMenu/LoseUI"));
  EXPECT_FALSE(game.shown("Canvas/EndGameMenu/WinUI"));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
