// The player's switches on the menu's settings panel: on until switched off, stored at once,
// and shown as stored when the menu comes again.
#include "games/shell/PlayerSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "tests/games/ShellRig.h"

namespace Velk::ZURO_KIT {
namespace {

std::string caption(const ShellRig& rig, const std::string& button) {
  return rig.find("Canvas/SettingsPanel/" + button + "/Label")->getComponent<engine::Text>()->text;
}

TEST(PlayerSettings, TheMenusSwitchesAreOnUntilSwitchedOffStoredAndShownAsStored) {
  ShellRig rig;
  rig.start(1);
  rig.play(R"(
2 click Canvas/SettingsButton
3 click Canvas/SettingsPanel/Music
4 click Canvas/SettingsPanel/Vibration
5 click Canvas/SettingsPanel/Vibration
6 click Canvas/SettingsPanel/Sound
)");
  rig.runTo(1);
  EXPECT_FALSE(rig.find("Canvas/SettingsPanel")->activeSelf());
  rig.runTo(2);
  ASSERT_TRUE(rig.find("Canvas/SettingsPanel")->activeSelf());
  EXPECT_EQ(caption(rig, "Sound"), "SOUND: ON");
  EXPECT_EQ(caption(rig, "Music"), "MUSIC: ON");
  EXPECT_EQ(caption(rig, "Vibration"), "VIBRATION: ON");
  rig.runTo(6);
  const engine::Settings& stored = rig.engine.settings();
  EXPECT_EQ(stored.getInt("SoundControl", -1), 0);
  EXPECT_EQ(stored.getInt("MusicControl", -1), 0);
  EXPECT_EQ(stored.getInt("VibrationControl", -1), 1);
  EXPECT_EQ(caption(rig, "Sound"), "SOUND: OFF");
  EXPECT_EQ(caption(rig, "Music"), "MUSIC: OFF");
  EXPECT_EQ(caption(rig, "Vibration"), "VIBRATION: ON");

  // The menu again, as after a restart of the application: the panel says what is stored.
  rig.engine.loadScene(1);
  rig.play("8 click Canvas/SettingsButton\n9 click Canvas/SettingsPanel/Done\n");
  rig.runTo(8);
  EXPECT_EQ(caption(rig, "Sound"), "SOUND: OFF");
  EXPECT_EQ(caption(rig, "Music"), "MUSIC: OFF");
  rig.runTo(9);
  EXPECT_FALSE(rig.find("Canvas/SettingsPanel")->activeSelf());
  EXPECT_TRUE(PlayerSettings::isOn(stored, PlayerSettings::kVibration));
  EXPECT_FALSE(PlayerSettings::isOn(stored, PlayerSettings::kMusic));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
