// The runners' shared game flow: stored coins and level, panels, the end of a run and the win count-up.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "RunnerRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/runner/GameSettings_Runner.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;

// The values stored before the flow is made, and the coins and level that must be stored and shown
// once it exists.
struct FirstStartCase {
  std::map<std::string, int> before;
  int coins;
  int level;
};

TEST(RunnerStoredSettings, WritesEachKeyOnlyWhenItIsMissing) {
  const FirstStartCase cases[] = {
      {{}, 0, 1},
      {{{"CurrentLevel", 7}}, 0, 7},  // a device that has played only the Vazaz game keeps its level
      {{{"CurrentCoins", 40}}, 40, 1},
      {{{"CurrentCoins", 40}, {"CurrentLevel", 3}}, 40, 3},
  };
  for (const FirstStartCase& c : cases) {
    // A fresh rig for each case. No frame is run, so the defaults must be written and the texts
    // filled while the flow is being created.
    RunnerFlowRig rig(c.before);
    // The fallback of -1 tells a missing key from a stored 0, which is the very value expected in
    // the first two cases.
    EXPECT_EQ(rig.stored().getInt("CurrentCoins", -1), c.coins);
    EXPECT_EQ(rig.stored().getInt("CurrentLevel", -1), c.level);
    EXPECT_EQ(rig.levelText.text, "Level " + std::to_string(c.level));
    EXPECT_EQ(rig.coinsText.text, std::to_string(c.coins));
  }
}

TEST(RunnerGameFlow, TheStartSwapsTheMenus) {
  RunnerFlowRig rig;
  rig.game.OnGameStart();
  EXPECT_FALSE(rig.mainMenu.activeSelf());
  EXPECT_TRUE(rig.inGameMenu.activeSelf());
}

TEST(RunnerGameFlow, CoinsGoToTheStoredTotalAndTheRun) {
  RunnerFlowRig rig({{"CurrentCoins", 100}});
  rig.game.ScoreUpdate(1);
  rig.game.ScoreUpdate(4);
  EXPECT_EQ(rig.stored().getInt("CurrentCoins"), 105);
  EXPECT_EQ(rig.coinsText.text, "105");
  // The run's own count starts at 0 whatever was stored: 1 + 4 = 5 here, against 105 in the stored
  // total.
  EXPECT_EQ(rig.game.collectedCoins(), 5);
}

TEST(RunnerGameFlow, TheStoredTotalStopsAtTheLargestInteger) {
  // One below the limit plus 3 would overflow a signed int, so the sum has to be capped before it
  // is stored.
  RunnerFlowRig rig({{"CurrentCoins", std::numeric_limits<int>::max() - 1}});
  rig.game.ScoreUpdate(3);
  EXPECT_EQ(rig.stored().getInt("CurrentCoins"), std::numeric_limits<int>::max());
}

TEST(RunnerGameFlow, ACoinPlaysItsEffectAndSoundAndIsRemoved) {
  RunnerFlowRig rig;
  // The clip must be defined before find() below can look it up by name.
  engine::AudioClip::define("Coin", 0.5f);
  SceneObject& coin = SceneObject::create("Coin");
  auto& sparkle = coin.addComponent<engine::ParticleEffect>();
  // With both the automatic start and the current play switched off, the effect can be playing
  // later only because the coin was collected.
  sparkle.playOnAwake = false;
  sparkle.stop();
  auto& sound = coin.addComponent<engine::AudioSource>();
  sound.clip = engine::AudioClip::find("Coin");
  sound.playOnAwake = false;
  // The collider sits on a child while the effect and the sound sit on the coin, so collecting
  // takes the child and has to reach the parent.
  SceneObject& volume = SceneObject::create("Volume", &coin.transform());
  auto& box = volume.addComponent<engine::BoxCollider>();
  rig.run(1);
  rig.game.collectCoin(volume);
  EXPECT_TRUE(sparkle.isPlaying());
  EXPECT_EQ(sound.playCount(), 1);
  EXPECT_FALSE(box.enabled()) << "a second collider in the same step collects nothing";
  EXPECT_EQ(rig.stored().getInt("CurrentCoins"), 1);
  // These references turn false once their object is destroyed. They show removal in two stages:
  // the volume is gone after one frame, while the coin stays long enough to be seen and heard and
  // is gone within three more seconds.
  const engine::Ref<SceneObject> volumeAlive(&volume), coinAlive(&coin);
  rig.run(1);
  EXPECT_FALSE(volumeAlive);
  EXPECT_TRUE(coinAlive);
  rig.runSeconds(3);
  EXPECT_FALSE(coinAlive);
}

TEST(RunnerGameFlow, ALostRunShowsTheLosePanelTwoSecondsLater) {
  RunnerFlowRig rig({{"CurrentLevel", 4}});
  rig.game.OnGameStart();
  rig.run(1);
  rig.game.startRoutine(rig.game.OnGameOver(false, -1));
  // 1.9 seconds and then 0.2 more put the two checks on either side of the two-second delay.
  rig.runSeconds(1.9);
  EXPECT_FALSE(rig.endGameMenu.activeSelf());
  rig.runSeconds(0.2);
  EXPECT_FALSE(rig.inGameMenu.activeSelf());
  EXPECT_TRUE(rig.endGameMenu.activeSelf());
  EXPECT_TRUE(rig.loseUI.activeSelf());
  EXPECT_FALSE(rig.winUI.activeSelf());
  EXPECT_EQ(rig.stored().getInt("CurrentLevel"), 4);
}

struct CountUpCase {
  int coins;
  float multiplier;
  std::vector<std::string> shown;  // ScoreText after the panel and after each count tick
  int storedGrowth;                // beyond the coins collected during the run
};

// The count runs from the coins to coins x multiplier and stops exactly there: 10 at 2.0 goes 13,
// 16, 19 in steps of 3, then 20 and not 22, and the stored total grows by 10. A target at or below
// the coins gives no steps and takes nothing away.
TEST(RunnerGameFlow, AWonRunCountsTheCoinsUpAndStoresExactlyWhatTheCountShows) {
  const CountUpCase cases[] = {
      {10, 1.2f, {"x10", "x12"}, 2},
      {10, 0.8f, {"x10"}, 0},  // a target below the coins: the continue button at once
      {10, 2.0f, {"x10", "x13", "x16", "x19", "x20"}, 10},
      {7, 1.0f, {"x7"}, 0},
      {0, 3.0f, {"x0"}, 0},
  };
  for (const CountUpCase& c : cases) {
    RunnerFlowRig rig({{"CurrentLevel", 2}});
    rig.game.OnGameStart();
    rig.game.ScoreUpdate(c.coins);
    rig.run(1);
    rig.game.startRoutine(rig.game.OnGameOver(true, c.multiplier));
    rig.runSeconds(2);
    EXPECT_TRUE(rig.winUI.activeSelf());
    EXPECT_FALSE(rig.loseUI.activeSelf());
    EXPECT_EQ(rig.stored().getInt("CurrentLevel"), 3);
    std::vector<std::string> shown = {rig.scoreText.text};
    // The pause between the panel and the first count tick; the starting text has already been
    // noted above.
    rig.runSeconds(0.25);
    // The limit of 20 ends the loop if the count never finishes, and the continue button check
    // below then fails instead of the test hanging.
    for (int tick = 0; tick < 20 && !rig.continueButton.activeSelf(); ++tick) {
      rig.runSeconds(1.0 / 30);
      // Only changes are noted, so a tick in which the text stands still adds no duplicate to the
      // list.
      if (rig.scoreText.text != shown.back()) shown.push_back(rig.scoreText.text);
    }
    EXPECT_EQ(shown, c.shown) << c.coins << " x" << c.multiplier;
    EXPECT_TRUE(rig.continueButton.activeSelf());
    // No coins are stored at the start, so the total is those of the run plus the growth.
    EXPECT_EQ(rig.stored().getInt("CurrentCoins"), c.coins + c.storedGrowth) << c.coins << " x" << c.multiplier;
    EXPECT_EQ(rig.coinsText.text, std::to_string(c.coins + c.storedGrowth));
  }
}

TEST(RunnerGameFlow, ARunEndsOnce) {
  RunnerFlowRig rig({{"CurrentLevel", 1}});
  rig.run(1);
  rig.game.startRoutine(rig.game.OnGameOver(true, 1));
  // The loss is started in the same frame as the win, while the win still waits for its panel; the
  // first call must decide the result.
  rig.game.startRoutine(rig.game.OnGameOver(false, -1));
  rig.runSeconds(3);
  EXPECT_TRUE(rig.winUI.activeSelf());
  EXPECT_FALSE(rig.loseUI.activeSelf());
  EXPECT_EQ(rig.stored().getInt("CurrentLevel"), 2);
  // A further call after the first has run its course must be ignored too, or the level would go
  // from 2 to 3.
  rig.game.startRoutine(rig.game.OnGameOver(true, 1));
  rig.runSeconds(3);
  EXPECT_EQ(rig.stored().getInt("CurrentLevel"), 2) << "no second level up";
}

}  // namespace
}  // namespace Velk::ZURO_KIT
