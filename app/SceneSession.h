#pragma once
// The engine with its scene loaded as the command line asks, the part that the
// headless runner and the window share: the log, the seed, the stored
// settings, the screen and device, the build list, the input script and the
// scene, and the input step's work (the script's click and call lines, then
// the back button).
#include <cstdint>
#include <memory>
#include <string>

#include "app/RunOptions.h"
#include "engine/runtime/Engine.h"
#include "app/TemporarySettings.h"
#include "engine/input/InputScript.h"

namespace ads {
class AdConfigService;
}

class SceneSession {
 public:
  explicit SceneSession(const RunOptions& options);
  ~SceneSession();
  SceneSession(const SceneSession&) = delete;
  SceneSession& operator=(const SceneSession&) = delete;

  // False after an error line (a log file, settings to copy, build list, input script or scene that
  // could not be used).
  bool load();
  engine::Engine& engine() { return engine_; }
  // The input script's player, when there is a script.
  engine::ScriptedInput* script() { return scripted_.get(); }
  std::uint32_t seed() const { return seed_; }
  void inputStep(std::uint64_t frame);
  // True once a `click` or `call` line of the script could not run (its error line is written).
  bool scriptLineFailed() const { return scriptLineFailed_; }
  // Writes the dump when one was asked for; false after an error line.
  bool finish();

 private:
  // --ad-config-url, else $ZURO_AD_CONFIG_URL, else the build setting, else the service started here.
  std::string adConfigBaseUrl();

  const RunOptions& options_;
  // Started at the first fetch when no service is configured; it outlives the engine's fetches.
  std::unique_ptr<ads::AdConfigService> embeddedService_;
  std::unique_ptr<TemporarySettings> temporary_;
  std::uint32_t seed_;
  engine::Engine engine_;
  std::unique_ptr<engine::ScriptedInput> scripted_;
  bool scriptLineFailed_ = false;
};
