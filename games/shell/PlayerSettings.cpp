/*
 * Flips the stored switches and writes their state on the panel's captions. Each public toggle
 * goes through one private path, which reads the switch from the engine's settings, stores the
 * opposite value and then rewrites all three captions. The captions are built from the settings
 * every time, so this component keeps no copy of a switch that could go stale.
 */
#include "games/shell/PlayerSettings.h"

#include <string>

#include "engine/describe/Describe.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(PlayerSettings)

void PlayerSettings::describe(engine::TypeBuilder<PlayerSettings>& t) {
  using P = PlayerSettings;
  t.field("Panel", &P::Panel)
      .field("SoundCaption", &P::SoundCaption)
      .field("MusicCaption", &P::MusicCaption)
      .field("VibrationCaption", &P::VibrationCaption)
      .op("ToggleSound", &P::ToggleSound)
      .op("ToggleMusic", &P::ToggleMusic)
      .op("ToggleVibration", &P::ToggleVibration)
      .op("ShowPanel", &P::ShowPanel)
      .op("HidePanel", &P::HidePanel);
}

bool PlayerSettings::isOn(const engine::Settings& settings, std::string_view key) {
  // The default of 1 makes a key that was never stored count as on, and so does any stored value
  // other than 0.
  return settings.getInt(key, 1) != 0;
}

void PlayerSettings::start() { showCaptions(); }

void PlayerSettings::ToggleSound() { toggle(kSound); }
void PlayerSettings::ToggleMusic() { toggle(kMusic); }
void PlayerSettings::ToggleVibration() { toggle(kVibration); }

void PlayerSettings::ShowPanel() {
  if (Panel) Panel->setActive(true);
}

void PlayerSettings::HidePanel() {
  if (Panel) Panel->setActive(false);
}

void PlayerSettings::toggle(std::string_view key) {
  engine::Settings& stored = engine::Engine::current().settings();
  // The first toggle of a key never stored writes 0, since it counted as on; the next one writes
  // 1.
  stored.setInt(key, isOn(stored, key) ? 0 : 1);
  showCaptions();
}

void PlayerSettings::showCaptions() const {
  const engine::Settings& stored = engine::Engine::current().settings();
  auto say = [&](const engine::Ref<engine::Text>& caption, const char* what, std::string_view key) {
    // A caption left unset is skipped, so a panel may show just some of the switches.
    if (caption) caption->text = std::string(what) + (isOn(stored, key) ? ": ON" : ": OFF");
  };
  say(SoundCaption, "SOUND", kSound);
  say(MusicCaption, "MUSIC", kMusic);
  say(VibrationCaption, "VIBRATION", kVibration);
}

}  // namespace Velk::ZURO_KIT
