// The frame every game shares: the pause stops the game clock (whatever frame it comes in)
// and resumes it, restart and menu leave no stopped clock behind, and the end panel shows the
// final score and the stored best, storing only a better one.
#include "games/shell/GameShell.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/runtime/Time.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/dodge/CharacterControl_Dodge.h"
#include "games/dodge/GameSettings_Dodge.h"
#include "kit/spawn/Zuro_Spawn.h"
#include "tests/games/DodgeRig.h"
#include "tests/games/ShellRig.h"

namespace Velk::ZURO_KIT {
namespace {

// Looks the shell up afresh, since a restart replaces the object.
GameShell& shellOf(const DodgeRig& rig) { return *rig.find("Shell").getComponent<GameShell>(); }

const std::string& textOf(const DodgeRig& rig, const char* path) {
  return rig.find(path).getComponent<engine::Text>()->text;
}

TEST(GameShell, PauseStopsTheGameClockWhateverFrameItComesInAndResumeStartsItAgain) {
  // Around the frame in which the clock's second is due, and well away from it.
  for (const int pauseAt : {60, 61, 62, 63, 90}) {
    SCOPED_TRACE(pauseAt);
    DodgeRig rig;
    rig.play("2 click Canvas/StartUI/StartButton\n" + std::to_string(pauseAt) + " click Canvas/PauseButton\n");
    // The last of these ticks is the frame that carries the pause click, and the shell must
    // already be paused when it ends.
    rig.run(pauseAt);
    ASSERT_TRUE(shellOf(rig).paused());
    EXPECT_TRUE(rig.find("Canvas/PausePanel").activeSelf());
    EXPECT_FALSE(rig.find("Canvas/PauseButton").activeSelf());
    const std::int32_t clock = rig.game().currentTime();
    const double gameTime = rig.now();
    const engine::Vector3 player = rig.find("Player").transform().position();
    const int spawned = rig.spawner().TotalSpawnedObjects;

    // Three hundred ticks, five seconds of real time, go by under the pause; the clock, game time,
    // player and spawn count must match the values taken above.
    rig.run(5 * 60);
    EXPECT_EQ(rig.game().currentTime(), clock);
    EXPECT_NEAR(rig.now(), gameTime, 1e-9);
    EXPECT_EQ(rig.find("Player").transform().position(), player);
    EXPECT_EQ(rig.spawner().TotalSpawnedObjects, spawned);

    // The new script counts from the next tick, so the click lands in the single frame run below.
    rig.play("1 click Canvas/PausePanel/ResumeButton\n");
    rig.run(1);
    EXPECT_FALSE(shellOf(rig).paused());
    EXPECT_FALSE(rig.find("Canvas/PausePanel").activeSelf());
    EXPECT_TRUE(rig.find("Canvas/PauseButton").activeSelf());
    rig.run(61);
    // The clock counts the frames played: before the pause (from the start in frame 2) and since.
    const int played = pauseAt - 2 + 61;
    // Whole division drops the unfinished second: paused at 60, 58 + 61 = 119 frames give 1;
    // paused at 61, 120 frames give 2. A clock that lost or repeated part of a second across the
    // pause would miss one of these.
    EXPECT_EQ(rig.game().currentTime(), played / 60) << "played " << played << " frames, paused at clock " << clock;
  }
}

TEST(GameShell, RestartOrMenuFromThePausePanelLeaveNoStoppedClock) {
  for (const char* button : {"RestartButton", "MenuButton"}) {
    SCOPED_TRACE(button);
    DodgeRig rig;
    rig.play(std::string("2 click Canvas/StartUI/StartButton\n10 click Canvas/PauseButton\n20 click Canvas/PausePanel/") +
             button + "\n");
    // One tick past the click in frame 20, by which time the reload must be done. The time scale
    // is static, so a new scene alone would not restore it.
    rig.run(21);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(rig.find("Canvas/PausePanel").activeSelf()) << "a fresh scene";
    EXPECT_TRUE(rig.find("Canvas/StartUI").activeSelf());
  }
}

TEST(GameShell, TheEndPanelShowsTheFinalScoreAndTheBestStoringOnlyABetterOne) {
  struct Case {
    const char* what;
    std::optional<int> storedBefore;
    int score;
    const char* best;
    bool newBest;
    int storedAfter;
  };
  // A first round of 0 is stored but earns no new-best mark, and a tie changes nothing.
  for (const Case& c : {Case{"a first round of nothing", std::nullopt, 0, "BEST 0", false, 0},
                        Case{"a first round that scores", std::nullopt, 4, "BEST 4", true, 4},
                        Case{"below the best", 3, 1, "BEST 3", false, 3},
                        Case{"equal to the best", 3, 3, "BEST 3", false, 3},
                        Case{"above the best", 3, 7, "BEST 7", true, 7}}) {
    SCOPED_TRACE(c.what);
    DodgeRig rig;
    if (c.storedBefore) rig.engine.settings().setInt("Best.Dodge", *c.storedBefore);
    // The bulls charge from behind the player, who stands still.
    Zuro_Spawn& spawner = rig.spawner();
    spawner.transform().setPosition(engine::Vector3(0, 0, -10));
    // With both scales 0 the spawn ring shrinks to the spawner's own point, so the bulls come from
    // the place set above.
    spawner.InnerScale = spawner.OuterScale = 0;
    spawner.RandomRange_Minimum = spawner.RandomRange_Maximum = 0;
    rig.play("2 click Canvas/StartUI/StartButton\n");
    // Frame 2 carries the start click, so the score is added to a running round.
    rig.run(2);
    if (c.score) rig.game().UpdateScore(c.score);
    ASSERT_GT(rig.runUntil([&] { return rig.find("Canvas/EndUI").activeSelf(); }, 20 * 60), 0);
    EXPECT_TRUE(shellOf(rig).over());
    EXPECT_EQ(textOf(rig, "Canvas/EndUI/Final Score"), std::to_string(c.score));
    EXPECT_EQ(textOf(rig, "Canvas/EndUI/Best"), c.best);
    EXPECT_EQ(rig.find("Canvas/EndUI/New Best").activeSelf(), c.newBest);
    EXPECT_FALSE(rig.find("Canvas/PauseButton").activeSelf());
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(rig.engine.settings().getInt("Best.Dodge", -1), c.storedAfter);
  }
}

// Without a game that tells its score, the round's time is the score; for a time to beat, lower is better.
TEST(GameShell, TheRoundsOwnClockIsTheScoreAndAShorterTimeIsTheBetterOne) {
  const std::string scene = writeSceneFile("Race", R"("objects": [
    { "name": "End", "active": false, "components": [ { "type": "RectTransform" }, { "type": "Text" } ],
      "children": [ { "name": "Best", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
                    { "name": "New", "components": [ { "type": "RectTransform" } ] } ] },
    { "name": "Shell", "components": [ { "type": "GameShell", "ScoreKind": "Seconds", "LowerIsBetter": true,
        "EndPanel": { "ref": "End" }, "FinalScoreText": { "ref": "End" }, "BestScoreText": { "ref": "End/Best" },
        "NewBestMark": { "ref": "End/New" } } ] } ])");
  // The round lasts 75 s: it beats a stored 90 and loses to a stored 30.
  for (const int storedBefore : {90, 30}) {
    SCOPED_TRACE(storedBefore);
    ShellRig rig(writeBuildList("race", {scene}));
    // Stored before start(), so the old best is in place before the first frame runs.
    rig.engine.settings().setInt("Best.Race", storedBefore);
    rig.start(0);
    rig.runTo(30);
    rig.find("Shell")->getComponent<GameShell>()->StartRound();
    // The 30 frames before StartRound must not count: the 75 * 60 = 4500 frames after it read
    // "01:15".
    rig.runTo(30 + 75 * 60);
    // Showing the end panel is what ends this round; the one extra frame lets the shell notice it
    // and fill in the texts.
    rig.find("End")->setActive(true);
    rig.runTo(31 + 75 * 60);
    EXPECT_EQ(rig.find("End")->getComponent<engine::Text>()->text, "01:15");
    const bool better = 75 < storedBefore;
    EXPECT_EQ(rig.find("End/Best")->getComponent<engine::Text>()->text, better ? "BEST 01:15" : "BEST 00:30");
    EXPECT_EQ(rig.find("End/New")->activeSelf(), better);
    EXPECT_EQ(rig.engine.settings().getInt("Best.Race"), better ? 75 : storedBefore);
  }
}

}  // namespace
}  // namespace Velk::ZURO_KIT
