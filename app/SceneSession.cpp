/*
 * Sets up an engine from the run options and loads its scene. The constructor settles the seed,
 * the settings file, the screen and the device, so that load() finds them in place. A runner goes
 * on only when load() returned true, then calls inputStep() for each frame and finish() after the
 * last. The ad code asks for its service's address through a callback into the session, which
 * lasts as long as the session does.
 */
#include "app/SceneSession.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "ads/AdRequestAndPlay.h"
#include "ads/dev/AdConfigService.h"
#include "app/BackButton.h"
#include "engine/base/Log.h"
#include "engine/debug/ScriptCommands.h"
#include "engine/debug/StateDump.h"
#include "engine/storage/Settings.h"
#include "engine/base/LoadError.h"
#include "platform/desktop/SoundBank.h"

using namespace engine;

namespace {

// The game draws a seed of its own for each session (a recording writes it down); runs use 1.
std::uint32_t seedFor(const RunOptions& options) {
  // Tests that a seed was given, not its value, so `--seed 0` is kept.
  if (options.seed) return *options.seed;
  return options.game ? std::random_device{}() : 1u;
}

}  // namespace

// Keeps a reference to the options, which must outlive the session. The temporary folder is
// declared before the engine, so it is there first and is removed only after the engine is gone.
SceneSession::SceneSession(const RunOptions& options)
    : options_(options), temporary_(std::make_unique<TemporarySettings>()), seed_(seedFor(options)) {
  Log::setConsole(stdout);
  engine_.random().seed(seed_);
  // The player's own settings for the game, unless it records (a replay starts from none) or
  // starts from a copy of other settings (which must not change the player's).
  const bool players = options.game && !options.record && !options.settingsFrom;
  // `zuro --record a.txt` gets the temporary file; with `--settings s.json` added it gets s.json,
  // which wins in every case.
  const std::string settings = options.settings ? *options.settings : players ? Settings::defaultPath() : temporary_->file();
  engine_.setSettings(std::make_unique<Settings>(settings));
  engine_.input().setScreenSize(options.screenWidth, options.screenHeight);
  engine_.input().setDeviceType(options.device.value_or(options.window ? DeviceType::Desktop : DeviceType::Handheld));
  // Scene files name the synthesised sounds, headless as well.
  desktop::SoundBank::defineClips();
  ads::AdRequestAndPlay::setBaseUrlSource([this] { return adConfigBaseUrl(); });
}

// The callback holds `this`, so it is taken away here, before any member is destroyed.
SceneSession::~SceneSession() {
  ads::AdRequestAndPlay::setBaseUrlSource(nullptr);
  Log::closeFile();
}

// Worked out anew at each call, except that the embedded service is started once and kept.
std::string SceneSession::adConfigBaseUrl() {
  if (options_.adConfigUrl) return *options_.adConfigUrl;
  // A variable that is set but empty counts as not set.
  if (const char* url = std::getenv("ZURO_AD_CONFIG_URL"); url && *url) return url;
  if (std::string url = ads::AdRequestAndPlay::buildSettingUrl(); !url.empty()) return url;
  if (!embeddedService_) {
    try {
      // Port 0 takes a free port. If the start fails the pointer stays null, so the next call
      // tries again.
      embeddedService_ = std::make_unique<ads::AdConfigService>(defaultContentDir() + "/adconfig", 0);
    } catch (const std::exception& e) {
      Log::error(std::string("the game's own ad configuration service: ") + e.what());
      return {};
    }
  }
  return embeddedService_->url();
}

bool SceneSession::load() {
  if (options_.log && !Log::openFile(*options_.log)) return false;
  if (options_.settingsFrom && !engine_.settings().copyValuesFrom(*options_.settingsFrom)) return false;
  try {
    // A missing build list is accepted when --scene names the file; without --scene the list is
    // needed to find one, so the load is tried and its error reported.
    if (std::filesystem::exists(options_.buildList) || !options_.scene)
      engine_.buildList() = BuildList::load(options_.buildList);
    if (options_.input) {
      scripted_ = std::make_unique<ScriptedInput>(InputScript::load(*options_.input));
      // A window run without --frames has no known end, so the warning is left out there.
      // Headless, a line for frame 700 is warned about under the default of 600.
      const int frames = options_.frames.value_or(options_.headless ? RunOptions::kHeadlessFrames : 0);
      if ((options_.headless || options_.frames) && scripted_->script().lastFrame() > frames)
        Log::warning("input script " + *options_.input + " has lines for frames after " + std::to_string(frames) +
                     "; they are not run");
    }
    if (options_.scene) {
      // The build index of this very file; another file of the same name is another scene.
      const std::optional<int> index = engine_.buildList().indexOfFile(*options_.scene);
      engine_.loadSceneFileNow(*options_.scene, index ? *index : -1);
    } else {
      const BuildList::Entry* entry = engine_.buildList().at(options_.buildIndex);
      if (!entry)
        throw LoadError(options_.buildList + ": no scene with build index " + std::to_string(options_.buildIndex) +
                        " (the list has " + std::to_string(engine_.buildList().size()) + ")");
      engine_.loadSceneFileNow(entry->path, options_.buildIndex);
    }
  } catch (const LoadError& e) {
    Log::error(e.what());
    return false;
  }
  return true;
}

// The mark is set and never cleared: one failed line decides the exit status, while the frames
// after it still run.
void SceneSession::inputStep(std::uint64_t frame) {
  if (scripted_ && !runScriptCommands(engine_, scripted_->script(), static_cast<int>(frame))) scriptLineFailed_ = true;
  BackButton::follow(engine_);
}

bool SceneSession::finish() {
  if (!options_.dump) return true;
  std::ofstream out(*options_.dump, std::ios::binary | std::ios::trunc);
  out << dumpStateText(engine_);
  // A file that could not be opened leaves the stream failed as well, so this test covers both
  // cases.
  if (!out) {
    Log::error("cannot write the dump to " + *options_.dump);
    return false;
  }
  return true;
}
