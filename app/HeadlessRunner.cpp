#include "app/HeadlessRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/debug/ScriptCommands.h"
#include "engine/debug/StateDump.h"
#include "engine/input/InputScript.h"
#include "engine/storage/Settings.h"
#include "engine/util/LoadError.h"

using namespace engine;

namespace {

// A settings file in a folder of its own, removed when the run ends.
class TemporarySettings {
 public:
  TemporarySettings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-settings-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
  }
  ~TemporarySettings() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  std::string file() const { return folder_.empty() ? std::string("zuro-settings.json") : folder_ + "/settings.json"; }

 private:
  std::string folder_;
};

}  // namespace

int runHeadless(const RunOptions& options) {
  Log::setConsole(stdout);
  if (options.log && !Log::openFile(*options.log)) return 2;

  TemporarySettings temporary;
  Engine engine;
  engine.random().seed(options.seed);
  engine.setSettings(std::make_unique<Settings>(options.settings ? *options.settings : temporary.file()));
  engine.input().setScreenSize(options.screenWidth, options.screenHeight);
  engine.input().setDeviceType(options.device);

  std::unique_ptr<ScriptedInput> scripted;
  try {
    if (std::filesystem::exists(options.buildList) || !options.scene)
      engine.buildList() = BuildList::load(options.buildList);
    if (options.input) {
      scripted = std::make_unique<ScriptedInput>(InputScript::load(*options.input));
      if (scripted->script().lastFrame() > options.frames)
        Log::warning("input script " + *options.input + " has lines for frames after " +
                     std::to_string(options.frames) + "; they are not run");
    }
    if (options.scene) {
      const std::string name = BuildList::sceneNameOf(*options.scene);
      const std::optional<int> index = engine.buildList().indexOf(name);
      engine.loadSceneFileNow(*options.scene, index ? *index : -1);
    } else {
      const BuildList::Entry* entry = engine.buildList().at(options.buildIndex);
      if (!entry)
        throw LoadError(options.buildList + ": no scene with build index " + std::to_string(options.buildIndex) +
                        " (the list has " + std::to_string(engine.buildList().size()) + ")");
      engine.loadSceneFileNow(entry->path, options.buildIndex);
    }
  } catch (const LoadError& e) {
    Log::error(e.what());
    return 2;
  }

  if (scripted) {
    engine.setInputSource(scripted.get());
    const InputScript* script = &scripted->script();
    engine.onInputStep = [&engine, script](std::uint64_t frame) {
      runScriptCommands(engine, *script, static_cast<int>(frame));
    };
  }
  for (int frame = 1; frame <= options.frames; ++frame) engine.tick(options.dt);

  if (options.dump) {
    std::ofstream out(*options.dump, std::ios::binary | std::ios::trunc);
    out << dumpStateText(engine);
    if (!out) {
      Log::error("cannot write the dump to " + *options.dump);
      return 1;
    }
  }
  Log::closeFile();
  return 0;
}
