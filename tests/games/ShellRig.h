#pragma once
// An engine that plays scene files headless as `zuro run --headless` does: a build list,
// an input script whose touches, keys and click lines reach the frame's input step, the log
// captured from the start, and the ad configuration served from content/adconfig, each fetch
// answered by the next frame tick.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/dev/AdConfigService.h"
#include "engine/runtime/Engine.h"
#include "engine/input/InputScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchSettings.h"

namespace Velk::ZURO_KIT {

class ShellRig {
 public:
  static constexpr float kStep = 1.0f / 60;

  // With the build list of `buildList` (the application's by default).
  explicit ShellRig(const std::string& buildList = ZURO_SOURCE_DIR "/content/build.json");
  ~ShellRig();

  // Loads the scene of that build index before the next frame tick, as the runner does.
  void start(int buildIndex);
  // The input from now on; frames count from the engine's first tick.
  void play(std::string_view script);
  // Frame ticks until the frame count reaches `frame`.
  void runTo(int frame);

  // "Name:buildIndex" of each loaded scene, in load order (the kept objects not included).
  std::vector<std::string> scenes() const;
  // An object by path in the loaded scenes or among the kept objects; nullptr if none.
  engine::SceneObject* find(std::string_view path) const;
  // Captured lines of one level, and the info lines that start with `prefix`.
  std::vector<std::string> lines(engine::LogLevel level) const { return log.texts(level); }
  std::vector<std::string> infoStartingWith(std::string_view prefix) const;

  testing_support::LogCapture log;
  ads::AdConfigService adConfig{ZURO_SOURCE_DIR "/content/adconfig", 0};
  testing_support::ScratchSettings settings_;  // before the engine, which writes to them to the end
  engine::Engine engine;

 private:
  std::unique_ptr<engine::ScriptedInput> input_;
};

// Files in a temporary folder of the test process; each returns its path. A scene file
// holds `{ "name": name, body }`, body being e.g. `"objects": [ ... ]`.
std::string writeSceneFile(const std::string& name, const std::string& body);
// Any file of the test process's folder, by file name.
std::string writeTestFile(const std::string& name, const std::string& text);
std::string writeBuildList(const std::string& name, const std::vector<std::string>& scenePaths);

}  // namespace Velk::ZURO_KIT
