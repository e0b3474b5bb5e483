// The Vazaz game's flow: the win and lose sequences, the stored audio switches, the
// background music that outlives reloads, the toggles and the settings button.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Time.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/vazaz/CharacterControl_Vazaz.h"
#include "games/vazaz/GameSettings_Vazaz.h"
#include "tests/games/VazazRig.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Vector2;
using engine::Vector3;

// Two levels of one row each; on the first the end block is at its right end.
VazazField rows() {
  // Level 1 spans x from -2 to 2 at the default block scale of 1, so it has five cells: the start,
  // blocks at -1, 0 and 1, and the end. One swipe to the right therefore clears the level.
  VazazField field;
  field.addLevel("Level 1", Vector2(4, 0), Vector3(-2, 0, 0), Vector3(2, 0, 0));
  field.addLevel("Level 2", Vector2(6, 0), Vector3(-3, 0, 0), Vector3(3, 0, 0));
  return field;
}

// The path must lead to an object that carries an AudioSource. A path that matches nothing makes
// find throw, which fails the test with the path in the message.
engine::AudioSource& sound(const VazazRig& rig, const std::string& path) {
  return *rig.find(path).getComponent<engine::AudioSource>();
}

// Brings a fresh rig to the state just after the start button. The ticks come before StartGame
// because a loaded scene has not yet run a frame.
void startPlaying(VazazRig& rig, const VazazField& field) {
  rig.load(field);
  rig.run(2);
  rig.game().StartGame();
}

TEST(VazazGameFlow, TheWinShowsAtOnceStoresTheNextLevelAndReloadsFourAndAHalfSecondsLater) {
  VazazRig rig;
  startPlaying(rig, rows());
  EXPECT_FALSE(rig.find("Canvas/MenuUI").activeSelf());
  EXPECT_TRUE(rig.find("Canvas/InGameUI").activeSelf());
  // A drag of 300 to the right, along the row, sends the cube from x = -2 over the three blocks
  // towards the end block at x = 2.
  rig.drag(Vector2(540, 960), Vector2(840, 960));
  // The reference turns false once its component is destroyed, so the wait below uses it to notice
  // that the old scene is gone.
  const engine::Ref<GameSettings_Vazaz> firstRun(&rig.game());
  ASSERT_GT(rig.runUntil([&] { return !rig.cube().Enable; }, 120), 0) << "the end block was never reached";
  const double wonAt = engine::Time::timeAsDouble();
  EXPECT_EQ(rig.game().BlockRemains, 0);
  // shownFace gives -2 when several faces are active, so an exact index also proves that the other
  // faces are hidden.
  EXPECT_EQ(rig.shownFace(), 5);
  EXPECT_TRUE(rig.find("Canvas/WinUI").activeSelf());
  EXPECT_FALSE(rig.find("Canvas/InGameUI").activeSelf());
  EXPECT_TRUE(sound(rig, "Sounds/Win").isPlaying());
  // The next level is stored at the moment of the win, while the old scene is still showing, and
  // not at the reload.
  EXPECT_EQ(rig.engine.settings().getInt("CurrentLevel"), 2);
  EXPECT_EQ(rig.find("Character").transform().position(), Vector3(2, 0, 0));

  ASSERT_GT(rig.runUntil([&] { return !firstRun; }, 600), 0) << "no reload";
  // Both moments are seen only at whole ticks, so the measured span can be off by a step; the half
  // step on top covers rounding.
  EXPECT_NEAR(engine::Time::timeAsDouble() - wonAt, 4.5, 1.5 * VazazRig::kStep);
  rig.run(1);
  ASSERT_NE(rig.game().builtLevel(), nullptr);
  EXPECT_EQ(rig.game().builtLevel()->name(), "Level 2(Clone)");
  EXPECT_EQ(rig.find("Canvas/Level").getComponent<engine::Text>()->text, "Level 2");
  EXPECT_TRUE(rig.find("Canvas/MenuUI").activeSelf());
  EXPECT_FALSE(rig.log.contains(engine::LogLevel::Error, ""));
}

TEST(VazazGameFlow, EnteringTheEndBlockEarlyLosesAtOnceMidSlideAndThePanelFollowsTwoSecondsLater) {
  VazazField field;
  // The end block sits in the middle of the lower row; two rows of blocks remain.
  field.addLevel("Level 1", Vector2(4, 1), Vector3(-2, 0, -0.5f), Vector3(0, 0, -0.5f));
  VazazRig rig;
  // The field has two rows of five cells, eight of them blocks. On its way to the end block at x =
  // 0 the cube takes only the one at x = -1, which leaves seven.
  startPlaying(rig, field);
  rig.drag(Vector2(540, 960), Vector2(840, 960));
  // The slide is aimed at the far end of the row, x = 2. The final position check at x = 0 thus
  // shows that the loss cut the slide short.
  EXPECT_FLOAT_EQ(rig.cube()._nextPosition.x, 2) << "the probe sees past the end block";
  ASSERT_GT(rig.runUntil([&] { return !rig.cube().Enable; }, 120), 0);
  const double lostAt = engine::Time::timeAsDouble();
  EXPECT_GT(rig.game().BlockRemains, 0);
  EXPECT_EQ(rig.shownFace(), 6);
  EXPECT_TRUE(sound(rig, "Sounds/Lose").isPlaying());
  EXPECT_FALSE(rig.find("Canvas/InGameUI").activeSelf());
  EXPECT_EQ(rig.engine.settings().getInt("CurrentLevel"), 1);
  ASSERT_GT(rig.runUntil([&] { return rig.find("Canvas/LoseUI").activeSelf(); }, 300), 0);
  EXPECT_NEAR(engine::Time::timeAsDouble() - lostAt, 2, 1.5 * VazazRig::kStep);
  EXPECT_EQ(rig.find("Character").transform().position(), Vector3(0, 0, -0.5f)) << "the cube stays on the end block";
  // 300 frames are five seconds. With the two already waited for the panel, that is well past the
  // 4.5 seconds after which a win would have reloaded.
  rig.run(300);
  EXPECT_EQ(rig.engine.settings().getInt("CurrentLevel"), 1) << "a loss reloads nothing by itself";
}

// The music and sound numbers are the values expected in the settings after the load, 1 for on and
// 0 for off; the buttons and audio sources must agree with them.
struct AudioKeysCase {
  const char* name;
  const char* stored;
  int music;
  int sound;
};

TEST(VazazGameFlow, TheAudioKeysAreWrittenOnlyWhenMusicControlIsMissing) {
  for (const AudioKeysCase& c :
       {AudioKeysCase{"FirstStart", "", 1, 1},
        // A missing integer reads as 0: sound off, and written so.
        AudioKeysCase{"MusicControlWithoutSoundControl", R"({"MusicControl": 1})", 1, 0},
        AudioKeysCase{"BothOff", R"({"MusicControl": 0, "SoundControl": 0})", 0, 0}}) {
    SCOPED_TRACE(c.name);
    VazazRig rig(c.stored);
    rig.load(rows());
    engine::Settings& stored = rig.engine.settings();
    // No frame has run since the load, so these values were written by the load itself. The
    // default of -1 tells a key that is absent from one stored as 0.
    EXPECT_EQ(stored.getInt("CurrentLevel", -1), 1);
    EXPECT_EQ(stored.getInt("MusicControl", -1), c.music);
    EXPECT_EQ(stored.getInt("SoundControl", -1), c.sound);
    EXPECT_EQ(sound(rig, "Sounds/Pop").mute, c.sound == 0);
    EXPECT_EQ(rig.find("Canvas/SoundOn").activeSelf(), c.sound == 1);
    EXPECT_EQ(rig.find("Canvas/SoundOff").activeSelf(), c.sound == 0);
    EXPECT_EQ(rig.find("Canvas/MusicOn").activeSelf(), c.music == 1);
    EXPECT_EQ(rig.find("Canvas/MusicOff").activeSelf(), c.music == 0);
    // The music object is created even when the music is off; it is then held paused, ready to be
    // switched on.
    EXPECT_EQ(sound(rig, "Music(Clone)").isPaused(), c.music == 0);
  }
}

TEST(VazazGameFlow, TheMusicCloneOutlivesReloadsAndPlaysOn) {
  VazazRig rig;
  rig.load(rows());
  rig.run(60);
  // Held across the reloads on purpose: finding the object anew by its path could not tell the
  // first clone from a replacement.
  const engine::Ref<engine::SceneObject> music(&rig.find("Music(Clone)"));
  ASSERT_EQ(music->scene(), &rig.engine.keptScene());
  ASSERT_TRUE(music->getComponent<engine::AudioSource>()->isPlaying());
  for (int reload = 1; reload <= 2; ++reload) {
    SCOPED_TRACE("reload " + std::to_string(reload));
    const engine::Ref<GameSettings_Vazaz> before(&rig.game());
    rig.game().ReloadScene();
    rig.run(30);
    ASSERT_FALSE(before) << "the scene was not reloaded";
    ASSERT_TRUE(music) << "the music went with the scene";
    EXPECT_EQ(rig.engine.keptScene().roots().size(), 1u) << "a second music object";
    EXPECT_TRUE(music->getComponent<engine::AudioSource>()->isPlaying());
    // The music has run 60 frames plus 30 for each reload: about 1.5 seconds against a bound of
    // 0.9, then about 2.0 against 1.8. A restarted clip would show only about 0.5.
    EXPECT_GT(music->getComponent<engine::AudioSource>()->time(), 0.9f * reload) << "the music restarted";
  }
}

TEST(VazazGameFlow, SoundControlMutesTheEffectsStoresTheChoiceAndSwapsItsButtons) {
  VazazRig rig;
  rig.load(rows());
  // Sound is on after a first start, so off comes first; that way both calls change the state.
  for (bool on : {false, true}) {
    rig.game().SoundControl(on);
    EXPECT_EQ(rig.engine.settings().getInt("SoundControl"), on ? 1 : 0);
    for (const char* effect : {"Sounds/Stopped", "Sounds/Pop", "Sounds/Lose", "Sounds/Win"})
      EXPECT_EQ(sound(rig, effect).mute, !on) << effect;
    EXPECT_EQ(rig.find("Canvas/SoundOn").activeSelf(), on);
    EXPECT_EQ(rig.find("Canvas/SoundOff").activeSelf(), !on);
  }
}

// The same behaviour in two forms: the enum picks the expectations, the name is written into the
// scene. The two must agree.
struct MusicCase {
  GameSettings_Vazaz::MusicOnStopBehave behave;
  const char* name;
};

TEST(VazazGameFlow, SwitchingTheMusicOffAndOnFollowsOnStopBehave) {
  for (const MusicCase& c : {MusicCase{GameSettings_Vazaz::MusicOnStopBehave::Pause, "Pause"},
                             MusicCase{GameSettings_Vazaz::MusicOnStopBehave::Mute, "Mute"},
                             MusicCase{GameSettings_Vazaz::MusicOnStopBehave::Restart, "Restart"}}) {
    SCOPED_TRACE(c.name);
    VazazField field = rows();
    field.game["OnStopBehave"] = c.name;
    VazazRig rig;
    rig.load(field);
    // 120 frames are two seconds, enough to tell a resumed clip from a restarted one.
    rig.run(120);
    engine::AudioSource& music = sound(rig, "Music(Clone)");
    const float playedBefore = music.time();
    ASSERT_GT(playedBefore, 1.5f);
    rig.game().MusicControl(false);
    EXPECT_EQ(rig.engine.settings().getInt("MusicControl"), 0);
    EXPECT_FALSE(rig.find("Canvas/MusicOn").activeSelf());
    EXPECT_TRUE(rig.find("Canvas/MusicOff").activeSelf());
    // A second passes with the music off. Without it, Pause and Mute would end at the same clip
    // position.
    rig.run(60);
    switch (c.behave) {
      case GameSettings_Vazaz::MusicOnStopBehave::Pause:
        EXPECT_TRUE(music.isPaused());
        break;
      case GameSettings_Vazaz::MusicOnStopBehave::Mute:
        EXPECT_TRUE(music.mute);
        EXPECT_TRUE(music.isPlaying());
        break;
      case GameSettings_Vazaz::MusicOnStopBehave::Restart:
        EXPECT_FALSE(music.isPlaying());
        break;
    }
    // The checks below follow without a tick, so the clip position is still the one the switch
    // left: about 2 seconds for Pause, 3 for Mute and 0 for Restart.
    rig.game().MusicControl(true);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(music.mute);
    EXPECT_TRUE(rig.find("Canvas/MusicOn").activeSelf());
    switch (c.behave) {
      case GameSettings_Vazaz::MusicOnStopBehave::Pause:
        EXPECT_NEAR(music.time(), playedBefore, 1e-3f) << "resumed where it stopped";
        break;
      case GameSettings_Vazaz::MusicOnStopBehave::Mute:
        EXPECT_NEAR(music.time(), playedBefore + 1, 1e-3f) << "played on while muted";
        break;
      case GameSettings_Vazaz::MusicOnStopBehave::Restart:
        EXPECT_NEAR(music.time(), 0, 1e-3f) << "from the beginning";
        break;
    }
  }
}

TEST(VazazGameFlow, TheSettingsButtonPlaysTheShowAndHideClipsOfTheShownButtons) {
  VazazRig rig;
  rig.load(rows());
  rig.run(1);
  const auto clipPlaying = [&](const char* button, const char* clip) {
    return rig.find(std::string("Canvas/") + button).getComponent<engine::Animation>()->isPlaying(clip);
  };
  rig.game().SettingsTriggerd(true);
  EXPECT_TRUE(clipPlaying("SoundOn", "ButtonShowAnim"));
  EXPECT_TRUE(clipPlaying("MusicOn", "ButtonShowAnim"));
  EXPECT_TRUE(clipPlaying("Gear", "Button Rotate Left"));
  // Half a second outlasts the clips, which are 0.25 seconds long, so the show clips are over
  // before the hide clips are asked for.
  rig.run(30);
  rig.game().SettingsTriggerd(false);
  EXPECT_TRUE(clipPlaying("SoundOn", "ButtonHideAnim"));
  EXPECT_TRUE(clipPlaying("MusicOn", "ButtonHideAnim"));
  EXPECT_TRUE(clipPlaying("Gear", "Button Rotate Right"));
  // The hidden buttons of the pairs are not asked to play.
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty()) << rig.lines(engine::LogLevel::Warning).front();
}

}  // namespace
}  // namespace Velk::ZURO_KIT
