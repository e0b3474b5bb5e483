#pragma once
// The runner games' shared game flow built in code: an engine with its own stored
// settings file (removed afterwards), the main control object with GameSettings_Runner
// and Zuro_Repeat, the menus and texts it switches, and a main camera. The log is
// captured from the start. Runner tests add their runner to it.
#include <map>
#include <string>

#include "engine/runtime/Engine.h"
#include "tests/support/LogCapture.h"

namespace engine {
class ParticleEffect;
class Settings;
class Text;
}  // namespace engine

namespace Velk::ZURO_KIT {

class GameSettings_Runner;
class Zuro_Repeat;

// A settings file of a test's own, filled with `values` and handed to the engine; removed at the end.
class TestSettingsFile {
 public:
  TestSettingsFile(engine::Engine& engine, const std::map<std::string, int>& values);
  ~TestSettingsFile();
  TestSettingsFile(const TestSettingsFile&) = delete;
  TestSettingsFile& operator=(const TestSettingsFile&) = delete;

 private:
  std::string path_;
};

// Writes a scene file for a test (removed when the test process ends); returns its path.
std::string writeTestScene(const std::string& name, const std::string& json);

class RunnerFlowRig {
 public:
  static constexpr float kStep = 1.0f / 60;

  // `stored`: the values the settings file holds before the game flow is made.
  explicit RunnerFlowRig(const std::map<std::string, int>& stored = {});
  RunnerFlowRig(const RunnerFlowRig&) = delete;
  RunnerFlowRig& operator=(const RunnerFlowRig&) = delete;

  void run(int frames);
  // Frame ticks of kStep until `seconds` of game time have passed from now.
  void runSeconds(double seconds);
  engine::Settings& stored();

  testing_support::LogCapture log;  // before the engine, which logs to its end
  engine::Engine engine;

 private:
  TestSettingsFile settingsFile_;  // filled before the game flow is made

 public:
  engine::SceneObject& camera;
  engine::SceneObject& mainMenu;
  engine::SceneObject& inGameMenu;
  engine::SceneObject& endGameMenu;
  engine::SceneObject& winUI;
  engine::SceneObject& loseUI;
  engine::SceneObject& continueButton;
  engine::Text& levelText;
  engine::Text& coinsText;
  engine::Text& scoreText;
  engine::ParticleEffect& endEffect;
  engine::SceneObject& mainControl;
  Zuro_Repeat& repeat;
  GameSettings_Runner& game;
};

}  // namespace Velk::ZURO_KIT
