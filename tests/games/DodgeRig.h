#pragma once
// The Dodge scene played headless as `zuro run --headless` plays it: the scene file loaded
// with the build list entry that restarts need, an input script whose touches and click
// lines reach the frame's input step, and, as the start-up scene would bring it, an ad
// manager kept across loads with a recording analytics provider and a simulated ad provider.
// The log is captured from the start.
#include <functional>
#include <memory>
#include <string_view>

#include "ads/dev/RecordingAnalytics.h"
#include "ads/dev/SimulatedAdsSDK.h"
#include "engine/runtime/Engine.h"
#include "engine/input/InputScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchSettings.h"

namespace Velk::ZURO_KIT {

class CharacterControl_Dodge;
class GameSettings_Dodge;
class Zuro_Spawn;

class DodgeRig {
 public:
  static constexpr float kStep = 1.0f / 60;
  static constexpr const char* kScene = ZURO_SOURCE_DIR "/content/scenes/Dodge.json";

  enum class Ads { Manager, None };
  explicit DodgeRig(Ads ads = Ads::Manager);
  ~DodgeRig();

  // Plays `script` from the next frame tick on, which is its frame 1.
  void play(std::string_view script);
  void run(int frames);
  // Frame ticks until `done` holds after one; the number of ticks, or -1 when `limit` passed first.
  int runUntil(const std::function<bool()>& done, int limit);
  // The player lingers on the start panel: ticks of 0.25 s until game time reaches `seconds`.
  void idleUntil(double seconds);
  // Game time of the last frame tick.
  double now() const;

  // Looked up in the loaded scenes each time: a restart replaces them.
  engine::SceneObject& find(std::string_view path) const;
  GameSettings_Dodge& game() const;
  CharacterControl_Dodge& character() const;
  Zuro_Spawn& spawner() const;

  // Present with Ads::Manager.
  ads::SimulatedAdsSDK* adsProvider = nullptr;
  ads::RecordingAnalytics* analytics = nullptr;

  testing_support::LogCapture log;
  testing_support::ScratchSettings settings_;  // before the engine, which writes to them to the end
  engine::Engine engine;

 private:
  class RelativeInput;
  std::unique_ptr<RelativeInput> input_;
};

}  // namespace Velk::ZURO_KIT
