#pragma once
// The player's switches, shared by every game and kept in the stored settings (1 on, 0 off,
// on while never set): "SoundControl" and "MusicControl" (the keys of Vazaz's own switches)
// and "VibrationControl". The window plays looping audio sources (the music) only while music
// is on and the other sources only while sound is on, and shakes for a vibration only while
// vibration is on. On the menu's settings panel the Toggle operations flip a switch and the
// captions say each one's state; ShowPanel and HidePanel open and close the panel.
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace engine {
class Settings;
class Text;
}  // namespace engine

namespace Velk::ZURO_KIT {

class PlayerSettings : public engine::Component {
  ZURO_COMPONENT(PlayerSettings)

 public:
  static constexpr std::string_view kSound = "SoundControl";
  static constexpr std::string_view kMusic = "MusicControl";
  static constexpr std::string_view kVibration = "VibrationControl";

  engine::Ref<engine::SceneObject> Panel;
  engine::Ref<engine::Text> SoundCaption;
  engine::Ref<engine::Text> MusicCaption;
  engine::Ref<engine::Text> VibrationCaption;

  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();
  void ShowPanel();
  void HidePanel();

  static bool isOn(const engine::Settings& settings, std::string_view key);

  void start() override;

 private:
  void toggle(std::string_view key);
  void showCaptions() const;
};

}  // namespace Velk::ZURO_KIT
