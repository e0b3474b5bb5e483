/*
 * Builds the runner game flow from bare scene objects and gives runner tests their temporary files
 * and a way to step time. The stored settings are handed to the engine first, then the menus and
 * texts are made, and the flow comes last, because it reads both as it is created. After that a
 * test calls the flow, lets time pass in fixed steps and compares the objects and the stored
 * values. File names carry the process id; a settings file goes with its owner, scene files go
 * when the process ends.
 */
#include "RunnerRig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/runtime/Time.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/runner/GameSettings_Runner.h"
#include "kit/gates/Zuro_Repeat.h"

namespace Velk::ZURO_KIT {

using engine::SceneObject;

namespace {

// Sets the starting state outright, so that a test can tell a panel the flow has switched from one
// it left alone.
SceneObject& panel(const char* name, bool active) {
  SceneObject& o = SceneObject::create(name);
  o.setActive(active);
  return o;
}

}  // namespace

namespace {

// The process id keeps test processes that run side by side out of each other's files: process
// 4711 gets "zuro-runner-4711-settings-1.json" as its first settings file.
std::filesystem::path testFile(const std::string& name) {
  return std::filesystem::path(testing::TempDir()) / ("zuro-runner-" + std::to_string(getpid()) + "-" + name);
}

// Scene files written by the tests of this process, removed as it ends.
class WrittenScenes {
 public:
  ~WrittenScenes() {
    // The overload with an error code does not throw; an exception leaving a destructor would end
    // the process.
    std::error_code ignored;
    for (const auto& path : paths) std::filesystem::remove(path, ignored);
  }
  std::vector<std::filesystem::path> paths;
};

}  // namespace

std::string writeTestScene(const std::string& name, const std::string& json) {
  // Made at the first call and destroyed at normal process exit, which is when the files are
  // removed, so a returned path stays usable in every later test of the process.
  static WrittenScenes written;
  const std::filesystem::path path = testFile(name + ".json");
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the path is returned. A name used twice overwrites the earlier file.
  std::ofstream(path) << json;
  written.paths.push_back(path);
  return path.string();
}

TestSettingsFile::TestSettingsFile(engine::Engine& engine, const std::map<std::string, int>& values) {
  // Counts the files made in this process, so two rigs in one test do not share their stored
  // values.
  static int made = 0;
  path_ = testFile("settings-" + std::to_string(++made) + ".json").string();
  // Process ids are reused, so an old file of this name may be left over; it has to go before
  // Settings is made on the path, or its values could mix with those given. A file that does not
  // exist is no error.
  std::filesystem::remove(path_);
  auto settings = std::make_unique<engine::Settings>(path_);
  for (const auto& [name, value] : values) settings->setInt(name, value);
  engine.setSettings(std::move(settings));
}

TestSettingsFile::~TestSettingsFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

// Members are initialised in the order the class declares them, whatever the order written here.
// The engine must exist before the settings and the objects, and `game` must stay last because its
// initialiser uses the members above it.
RunnerFlowRig::RunnerFlowRig(const std::map<std::string, int>& stored)
    : settingsFile_(engine, stored),
      camera(SceneObject::create("Main Camera")),
      mainMenu(panel("MainMenu", true)),
      inGameMenu(panel("InGameMenu", false)),
      endGameMenu(panel("EndGameMenu", false)),
      winUI(panel("WinUI", false)),
      loseUI(panel("LoseUI", false)),
      continueButton(panel("Continue", false)),
      levelText(SceneObject::create("Level").addComponent<engine::Text>()),
      coinsText(SceneObject::create("Coins").addComponent<engine::Text>()),
      scoreText(SceneObject::create("Score").addComponent<engine::Text>()),
      endEffect(SceneObject::create("End Effect").addComponent<engine::ParticleEffect>()),
      mainControl(SceneObject::create("Main Control")),
      repeat(mainControl.addComponent<Zuro_Repeat>()),
      game([this]() -> GameSettings_Runner& {
        // The flow reads its references at creation: they are set on a template first.
        auto made = std::make_unique<GameSettings_Runner>();
        made->MainMenu = &mainMenu;
        made->InGameMenu = &inGameMenu;
        made->EndGameMenu = &endGameMenu;
        made->WinUI = &winUI;
        made->LoseUI = &loseUI;
        made->WinContinueButton = &continueButton;
        made->CurrentLevel = &levelText;
        made->CurrentCoins = &coinsText;
        made->ScoreText = &scoreText;
        made->EndGamePt = &endEffect;
        // Ownership passes to the object, which returns the component by a more general type; the
        // cast is valid because the component was made as GameSettings_Runner just above.
        return static_cast<GameSettings_Runner&>(mainControl.addComponent(std::move(made)));
      }()) {
  camera.setTag("MainCamera");
  camera.transform().setPosition({0, 6, -8});
  camera.addComponent<engine::Camera>();
  // Silent until the flow plays it, so a playing effect can be put down to the end of a run.
  endEffect.playOnAwake = false;
  endEffect.stop();
}

void RunnerFlowRig::run(int frames) {
  for (int i = 0; i < frames; ++i) engine.tick(kStep);
}

void RunnerFlowRig::runSeconds(double seconds) {
  // The small allowance absorbs rounding: steps that add up to a hair less than the target would
  // otherwise cost one more frame. Times between steps are rounded up, so 0.01 seconds runs one
  // frame, and 0 seconds runs none.
  const double until = engine::Time::timeAsDouble() + seconds - 1e-9;
  while (engine::Time::timeAsDouble() < until) engine.tick(kStep);
}

engine::Settings& RunnerFlowRig::stored() { return engine.settings(); }

}  // namespace Velk::ZURO_KIT
