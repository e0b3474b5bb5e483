#include "app/RunOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

const char* const kUsage =
    "usage: zuro                      open the window on build index 0\n"
    "       zuro run --headless [--scene FILE | --build-index N] [--build FILE] [--frames N] [--dt SECONDS]\n"
    "                [--seed N] [--input SCRIPT] [--settings FILE] [--screen WxH] [--device handheld|desktop]\n"
    "                [--dump FILE] [--log FILE]\n";

std::string defaultBuildList() {
  if (const char* content = std::getenv("ZURO_CONTENT")) return std::string(content) + "/build.json";
  return std::string(ZURO_CONTENT_DIR) + "/build.json";
}

namespace {

template <class T>
T parseNumber(const std::string& flag, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw UsageError(flag + ": expected a number, found \"" + text + "\"");
  return value;
}

}  // namespace

RunOptions parseRunOptions(const std::vector<std::string>& args) {
  RunOptions o;
  o.buildList = defaultBuildList();
  bool sawBuildIndex = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(flag + ": expected a value");
      return args[++i];
    };
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--scene") {
      o.scene = value();
    } else if (flag == "--build-index") {
      o.buildIndex = parseNumber<int>(flag, value());
      sawBuildIndex = true;
      if (o.buildIndex < 0) throw UsageError("--build-index: expected 0 or more");
    } else if (flag == "--build") {
      o.buildList = value();
    } else if (flag == "--frames") {
      o.frames = parseNumber<int>(flag, value());
      if (o.frames < 0) throw UsageError("--frames: expected 0 or more");
    } else if (flag == "--dt") {
      o.dt = parseNumber<float>(flag, value());
      if (!std::isfinite(o.dt) || o.dt <= 0) throw UsageError("--dt: expected a number of seconds above 0");
    } else if (flag == "--seed") {
      o.seed = parseNumber<std::uint32_t>(flag, value());
    } else if (flag == "--input") {
      o.input = value();
    } else if (flag == "--settings") {
      o.settings = value();
    } else if (flag == "--screen") {
      const std::string& text = value();
      const std::size_t x = text.find('x');
      if (x == std::string::npos) throw UsageError("--screen: expected WIDTHxHEIGHT, found \"" + text + "\"");
      o.screenWidth = parseNumber<int>(flag, text.substr(0, x));
      o.screenHeight = parseNumber<int>(flag, text.substr(x + 1));
      if (o.screenWidth <= 0 || o.screenHeight <= 0) throw UsageError("--screen: sizes must be above 0");
    } else if (flag == "--device") {
      const std::string& d = value();
      if (d == "handheld")
        o.device = engine::DeviceType::Handheld;
      else if (d == "desktop")
        o.device = engine::DeviceType::Desktop;
      else
        throw UsageError("--device: expected handheld or desktop, found \"" + d + "\"");
    } else if (flag == "--dump") {
      o.dump = value();
    } else if (flag == "--log") {
      o.log = value();
    } else {
      throw UsageError("unknown argument \"" + flag + "\"");
    }
  }
  if (o.scene && sawBuildIndex) throw UsageError("give --scene or --build-index, not both");
  return o;
}
