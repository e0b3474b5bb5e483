// The scene-file reader: parsing, templates, instances, overrides, references, event wiring,
// field values and lower limits, then the scene brought live for a few frame ticks.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/base/JsonDocument.h"
#include "engine/base/LoadError.h"
#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneReader.h"
#include "engine/storage/Settings.h"
#include "fuzz/FuzzTarget.h"
#include "platform/desktop/SoundBank.h"

namespace {

// Games store progress while they run: in a folder of the fuzzer's own, never the player's file.
std::string settingsFile() {
  static const std::string file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-fuzz-scene-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern + "/settings.json";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    engine::Log::setConsole(nullptr);
    desktop::SoundBank::defineClips();  // the scene files name the synthesised sounds
    return true;
  }();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::filesystem::remove(settingsFile());  // each input starts from no stored values
  engine::Engine engine;
  engine.setSettings(std::make_unique<engine::Settings>(settingsFile()));
  try {
    engine.addScene(engine::SceneReader::fromJson(engine::parseJsonDocument(text, "fuzz.json"), "fuzz.json", -1),
                    engine::LoadSceneMode::Single);
  } catch (const engine::LoadError&) {
    return 0;
  }
  for (int frame = 0; frame < 3; ++frame) engine.tick(1.0f / 60);
  return 0;
}
