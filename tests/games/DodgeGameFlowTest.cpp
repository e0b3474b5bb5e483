// The Dodge game's flow: start, clock, score and game over.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "games/dodge/CharacterControl_Dodge.h"
#include "games/dodge/GameSettings_Dodge.h"
#include "kit/control/Zuro_Controller.h"
#include "kit/movement/Zuro_FreeMovement.h"
#include "kit/spawn/Zuro_Spawn.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;

// Sixty ticks make one second, so the frame counts below read as time: run(150) is 2.5 s.
constexpr float kStep = 1.0f / 60;

TEST(DodgeClock, ShowsMinutesAndSecondsWithTwoDigitsAtTheLeast) {
  // The cases sit around the carry from seconds to minutes: 59 stays "00:59" and 60 turns into
  // "01:00". At 6000 s, which is 100 minutes, the minute field grows to three digits instead of
  // wrapping into hours.
  const std::pair<int, const char*> cases[] = {{0, "00:00"},  {6, "00:06"},  {59, "00:59"},
                                               {60, "01:00"}, {75, "01:15"}, {6000, "100:00"}};
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(GameSettings_Dodge::formatClock(seconds), shown) << seconds;
}

// The game with every piece it switches, each on an object of its own; the start calls are made.
class DodgeGameFlow : public ::testing::Test {
 protected:
  // The members below are built in declaration order before this body runs: the log, then the
  // engine, then the objects created while that engine is up. New scene objects belong below the
  // engine.
  DodgeGameFlow() {
    character.addComponent<engine::RigidBody>().setUseGravity(false);
    game.Character = &character;
    game.Controller = &SceneObject::create("Controller").addComponent<Zuro_Controller>();
    game.SpawnManager = &SceneObject::create("Spawner").addComponent<Zuro_Spawn>();
    game.StartUI = &startPanel;
    game.InGameUI = &inGamePanel;
    game.EndGameUI = &endPanel;
    inGamePanel.setActive(false);
    endPanel.setActive(false);
    SceneObject& score = SceneObject::create("Score");
    game.CurrentScoreText = &score.addComponent<engine::Text>();
    auto& punch = score.addComponent<engine::Animation>();
    punch.clips.push_back({"Punch", 0.25f});
    punch.clip = "Punch";
    // With automatic play off, the score test can put isPlaying() down to UpdateScore.
    punch.playAutomatically = false;
    game.CurrentTimeText = &SceneObject::create("Clock").addComponent<engine::Text>();
    // This tick is spent on the start calls, so a test's own frame count begins after it.
    engine.tick(kStep);
  }
  // The time scale is static and outlives the fixture; without the reset a run at 2 or 0.5 would
  // carry over into the next test in the process.
  ~DodgeGameFlow() override { engine::Time::setTimeScale(1); }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }
  const std::string& clock() const { return game.CurrentTimeText->text; }

  testing_support::LogCapture log;
  engine::Engine engine;
  SceneObject& character = SceneObject::create("Player");
  Zuro_FreeMovement& movement = character.addComponent<Zuro_FreeMovement>();
  CharacterControl_Dodge& player = character.addComponent<CharacterControl_Dodge>();
  SceneObject& startPanel = SceneObject::create("Start");
  SceneObject& inGamePanel = SceneObject::create("InGame");
  SceneObject& endPanel = SceneObject::create("End");
  GameSettings_Dodge& game = SceneObject::create("Game").addComponent<GameSettings_Dodge>();
};

TEST_F(DodgeGameFlow, StartingSwitchesOnMovementControllerAndSpawnerAndSwapsThePanels) {
  EXPECT_FALSE(movement.Enable);
  EXPECT_FALSE(game.Controller->Enable);
  EXPECT_FALSE(game.SpawnManager->Enable());
  game.StartGame();
  EXPECT_TRUE(movement.Enable);
  EXPECT_TRUE(game.Controller->Enable);
  EXPECT_TRUE(game.SpawnManager->Enable());
  EXPECT_TRUE(inGamePanel.activeSelf());
  EXPECT_FALSE(startPanel.activeSelf());
  EXPECT_FALSE(endPanel.activeSelf());
}

class DodgeClockAtTimeScale : public DodgeGameFlow, public ::testing::WithParamInterface<float> {};

TEST_P(DodgeClockAtTimeScale, AdvancesOnceASecondOfRealTime) {
  // At scale 2 sixty frames hold two seconds of game time, at 0.5 half a second, yet the expected
  // texts stay the same: the clock has to wait in unscaled time. Before its first pass the text is
  // still empty, not "00:00".
  engine::Time::setTimeScale(GetParam());
  game.StartGame();
  run(59);
  EXPECT_EQ(clock(), "");
  run(1);
  EXPECT_EQ(clock(), "00:01");
  run(60);
  EXPECT_EQ(clock(), "00:02");
}

INSTANTIATE_TEST_SUITE_P(DodgeTimeScales, DodgeClockAtTimeScale, ::testing::Values(1.0f, 2.0f, 0.5f));

TEST_F(DodgeGameFlow, ScoresAddUpAndPunchTheScoreText) {
  game.UpdateScore(2);
  EXPECT_TRUE(game.CurrentScoreText->getComponent<engine::Animation>()->isPlaying());
  game.UpdateScore(3);
  EXPECT_EQ(game.currentScore(), 5);
  EXPECT_EQ(game.CurrentScoreText->text, "5");
}

TEST_F(DodgeGameFlow, GameOverStopsTheClockAndShowsTheEndPanelThreeSecondsLater) {
  game.StartGame();
  run(150);  // 2.5 s: the third clock pass is waiting
  EXPECT_EQ(clock(), "00:02");
  // The routine runs up to its first wait inside startRoutine, so the defeat and the switched-off
  // controller show without a tick.
  player.startRoutine(game.GameOver());
  EXPECT_TRUE(game.defeated());
  EXPECT_FALSE(game.Controller->Enable);
  EXPECT_TRUE(game.SpawnManager->Enable()) << "the bulls keep coming";
  run(30);
  EXPECT_EQ(clock(), "00:03") << "the waiting pass still adds its second";
  // 30 + 149 = 179 frames since GameOver, one short of three seconds; the next run(1) is the
  // 180th.
  run(149);
  EXPECT_FALSE(endPanel.activeSelf());
  run(1);
  EXPECT_TRUE(endPanel.activeSelf());
  EXPECT_FALSE(inGamePanel.activeSelf());
  // Five more seconds go by to show that no further clock pass follows the one that was pending.
  run(300);
  EXPECT_EQ(clock(), "00:03");
  EXPECT_EQ(game.currentTime(), 3);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
