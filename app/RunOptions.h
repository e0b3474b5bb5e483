#pragma once
// The command line of `zuro run` (and of `zuro` itself, which is a window run of the game):
//   zuro run --headless|--window [--scene FILE | --build-index N] [--build FILE] [--frames N] [--dt SECONDS]
//            [--seed N] [--input SCRIPT] [--settings FILE] [--settings-from FILE] [--screen WxH]
//            [--device handheld|desktop]
//            [--dump FILE] [--log FILE] [--ad-config-url URL]
//            headless only: [--narrate]
//            window only: [--screenshot FILE.png] [--record FILE] [--window-size WxH] [--bench] [--watch]
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/Input.h"

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RunOptions {
  bool headless = false;
  bool window = false;
  std::optional<std::string> scene;
  int buildIndex = 0;
  std::string buildList;  // default: the content folder's build.json
  std::optional<int> frames;  // headless default: 600; the window runs until it is closed
  std::optional<float> dt;    // default 1/60; the window steps by real time unless given (or scripted, or recording)
  std::optional<std::uint32_t> seed;  // default 1; the game (`zuro`) draws one
  std::optional<std::string> input;
  std::optional<std::string> settings;  // default: a temporary file (the game: the player's own)
  // The run starts from a copy of this file's values; the file is only read (the run writes to
  // --settings, else to a temporary file, the game's included).
  std::optional<std::string> settingsFrom;
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::optional<engine::DeviceType> device;  // default: handheld headless, desktop in the window
  std::optional<std::string> dump;
  std::optional<std::string> log;
  // Headless: a line for each event that matters instead of the debug log, and a summary (DemoNarrator).
  bool narrate = false;
  std::optional<std::string> screenshot;
  std::optional<std::string> record;
  int windowWidth = 540;
  int windowHeight = 960;
  bool bench = false;
  bool watch = false;  // reload the running scene when its file is saved
  // The ad configuration service's base URL; else $ZURO_AD_CONFIG_URL, else the build setting,
  // else the game serves content/adconfig itself on a loopback port.
  std::optional<std::string> adConfigUrl;
  // `zuro` itself: the player's game, with the player's stored settings.
  bool game = false;

  static constexpr int kHeadlessFrames = 600;
  static constexpr float kDefaultDt = 1.0f / 60.0f;
  // --dt: a frame step of game loops, not a way to jump through time (the fixed steps catch up
  // at most 1/3 s per tick anyway).
  static constexpr float kMinimumDt = 0.0001f;
  static constexpr float kMaximumDt = 1.0f;
  float step() const { return dt.value_or(kDefaultDt); }
};

// The arguments after "run"; throws UsageError naming the bad argument.
RunOptions parseRunOptions(const std::vector<std::string>& args);
// The arguments of `zuro` itself: `[--record FILE] [--window-size WxH]` and the other window options.
RunOptions parseGameOptions(const std::vector<std::string>& args);
std::string defaultBuildList();
// $ZURO_CONTENT, else the repository's content folder.
std::string defaultContentDir();
extern const char* const kUsage;
