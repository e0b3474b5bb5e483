/*
 * Drives an engine frame by frame for scene tests and writes the scene and build list files such
 * tests need. A test may first write its files, whose paths feed the constructor; then start loads
 * a scene at once, play installs the scripted input, and runTo advances the frames on which the
 * script and the scene code act. The queries read whatever is loaded at that moment. Some of the
 * set-up is static state of the ad classes and outlives a rig, so the constructor resets it and
 * the destructor takes the URL source back.
 */
#include "tests/games/ShellRig.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ads/AdRequestAndPlay.h"
#include "ads/gdt/GDTSDK.h"
#include "engine/audio/AudioClip.h"
#include "engine/debug/ScriptCommands.h"
#include "engine/net/HttpGet.h"

namespace Velk::ZURO_KIT {

ShellRig::ShellRig(const std::string& buildList) {
  engine.buildList() = engine::BuildList::load(buildList);
  engine.setSettings(settings_.make());
  // The application's synthesised sounds that the scenes name (the window defines them at start).
  for (const char* sound : {"Step", "Hit", "Coin", "Win", "Lose", "Music", "Beep", "Boom"})
    engine::AudioClip::define(sound, 0.5f);
  // Captures this, so the rig must stay where it was built. Without a call to play there is no
  // script and the step does nothing.
  engine.onInputStep = [this](std::uint64_t frame) {
    if (input_) engine::runScriptCommands(engine, input_->script(), static_cast<int>(frame));
  };
  ads::AdRequestAndPlay::setBaseUrlSource([url = adConfig.url()] { return url; });
  ads::GDTSDK::resetClassState();
}

ShellRig::~ShellRig() { ads::AdRequestAndPlay::setBaseUrlSource(nullptr); }

void ShellRig::start(int buildIndex) {
  const engine::BuildList::Entry* entry = engine.buildList().at(buildIndex);
  // ASSERT_NE leaves only this function: the calling test goes on without a scene, already marked
  // as failed.
  ASSERT_NE(entry, nullptr) << "no build index " << buildIndex;
  engine.loadSceneFileNow(entry->path, buildIndex);
}

void ShellRig::play(std::string_view script) {
  input_ = std::make_unique<engine::ScriptedInput>(engine::InputScript::parse(script, "script"));
  engine.setInputSource(input_.get());
}

void ShellRig::runTo(int frame) {
  // Frames are absolute, so asking for one already reached does nothing.
  while (engine.time().frameCount < static_cast<std::uint64_t>(frame)) {
    engine::HttpGet::finishAll();
    engine.tick(kStep);
  }
}

std::vector<std::string> ShellRig::scenes() const {
  std::vector<std::string> names;
  for (const auto& scene : engine.scenes()) names.push_back(scene->name() + ":" + std::to_string(scene->buildIndex()));
  return names;
}

engine::SceneObject* ShellRig::find(std::string_view path) const {
  // Loaded scenes are searched in load order before the kept one, so the first match hides later
  // objects of the same path.
  for (const auto& scene : engine.scenes())
    if (engine::SceneObject* found = scene->findByPath(path)) return found;
  return engine.keptScene().findByPath(path);
}

std::vector<std::string> ShellRig::infoStartingWith(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines(engine::LogLevel::Info))
    if (line.starts_with(prefix)) found.push_back(line);
  return found;
}

namespace {
// One folder per test process (ctest runs tests side by side), removed when the process ends.
class TestFolder {
 public:
  TestFolder()
      : path_(std::filesystem::path(testing::TempDir()) / ("zuro-shell-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::string writeTestFile(const std::string& name, const std::string& text) {
  static const TestFolder folder;
  const std::string path = folder.file(name);
  // The temporary stream closes at the end of the statement, so the file is complete before its
  // path is returned; an earlier file of that name is overwritten.
  std::ofstream(path) << text;
  return path;
}

std::string writeSceneFile(const std::string& name, const std::string& body) {
  // Name and body are pasted in unescaped, so both must already be valid JSON text.
  return writeTestFile(name + ".json", R"({ "name": ")" + name + R"(", )" + body + " }");
}

std::string writeBuildList(const std::string& name, const std::vector<std::string>& scenePaths) {
  std::string list;
  for (const std::string& path : scenePaths) list += (list.empty() ? "\"" : ", \"") + path + "\"";
  return writeTestFile(name + ".build.json", R"({ "scenes": [ )" + list + " ] }");
}

}  // namespace Velk::ZURO_KIT
