#pragma once
// The command line of `zuro run`:
//   zuro run --headless [--scene FILE | --build-index N] [--build FILE] [--frames N] [--dt SECONDS]
//            [--seed N] [--input SCRIPT] [--settings FILE] [--screen WxH] [--device handheld|desktop]
//            [--dump FILE] [--log FILE]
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
  std::optional<std::string> scene;
  int buildIndex = 0;
  std::string buildList;  // default: the content folder's build.json
  int frames = 600;
  float dt = 1.0f / 60.0f;
  std::uint32_t seed = 1;
  std::optional<std::string> input;
  std::optional<std::string> settings;  // default: a temporary file
  int screenWidth = 1080;
  int screenHeight = 1920;
  engine::DeviceType device = engine::DeviceType::Handheld;
  std::optional<std::string> dump;
  std::optional<std::string> log;
};

// The arguments after "run"; throws UsageError naming the bad argument.
RunOptions parseRunOptions(const std::vector<std::string>& args);
std::string defaultBuildList();
extern const char* const kUsage;
