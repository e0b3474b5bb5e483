/*
 * Reads command-line words into a RunOptions in two passes. The loop takes the words one by one
 * and checks the form and range of each value. The tests after it refuse options that do not go
 * together, so the order in which they are typed makes no difference. A refusal is a UsageError
 * that names the option at fault. The game's own arguments take the same path with --window put in
 * front, and the default paths hang from the content folder, which the environment can move.
 */
#include "app/RunOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

// Written by hand beside the parser: an option added to parseRunOptions appears in the help only
// when a line is added here too.
const char* const kUsage =
    "usage: zuro [--record FILE] [--watch] open the window on build index 0 (--record: write the input as a script)\n"
    "       zuro run --headless [--scene FILE | --build-index N] [--build FILE] [--frames N] [--dt SECONDS]\n"
    "                [--seed N] [--input SCRIPT] [--settings FILE] [--settings-from FILE] [--screen WxH]\n"
    "                [--device handheld|desktop] [--dump FILE] [--log FILE] [--ad-config-url URL]\n"
    "                headless only: [--narrate]\n"
    "       zuro run --window [the same options] [--screenshot FILE.png] [--record FILE] [--window-size WxH]\n"
    "                [--watch]  (F5 reloads the running scene from its file; --watch reloads it when it is saved)\n"
    "       zuro run --window --bench [--scene FILE | --build-index N] [--frames N] [--screenshot FILE.png]\n"
    "                renderer frame times of the scene and of a heavy generated one, against a cleared screen\n"
    "       zuro serve-ad-config [--port N] [--dir DIR]\n"
    "       zuro analytics [--tail N] [--file DB]\n"
    "                the ad configuration service on 127.0.0.1 (--port 0: a free port; default dir content/adconfig)\n"
    "       zuro describe [--markdown] [TYPE]\n"
    "                every component type (or one) with its fields, defaults, operations and events\n"
    "       zuro describe --layers [--build FILE]\n"
    "                which layers meet in the physics, from the build list's \"ignoredLayerPairs\"\n";

// The environment variable is read at each call and wins over the folder compiled in as
// ZURO_CONTENT_DIR.
std::string defaultContentDir() {
  if (const char* content = std::getenv("ZURO_CONTENT")) return content;
  return ZURO_CONTENT_DIR;
}

std::string defaultBuildList() { return defaultContentDir() + "/build.json"; }

namespace {

// Only the wording of the error; the check itself uses kMinimumDt and kMaximumDt, so a change to
// those needs a change here.
constexpr const char* kDtRange = "0.0001 to 1";

// The whole text must be one number that fits T. from_chars skips no spaces and takes no leading
// plus; it stops at the x of "12x", which leaves end short of the text and is refused. Empty text
// and overflow come back in ec.
template <class T>
T parseNumber(const std::string& flag, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw UsageError(flag + ": expected a number, found \"" + text + "\"");
  return value;
}

// Splits at the first x: "1080x1920" gives 1080 and 1920, while "10x20x30" leaves "20x30" as the
// height, which parseNumber refuses.
void parseSize(const std::string& flag, const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) throw UsageError(flag + ": expected WIDTHxHEIGHT, found \"" + text + "\"");
  width = parseNumber<int>(flag, text.substr(0, x));
  height = parseNumber<int>(flag, text.substr(x + 1));
  if (width <= 0 || height <= 0) throw UsageError(flag + ": sizes must be above 0");
}

// The weakly canonical form also works for a path whose last parts do not exist yet, as a settings
// file may not before its first run. With the error code an error yields an empty path instead of
// an exception.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return std::filesystem::weakly_canonical(a, ignored) == std::filesystem::weakly_canonical(b, ignored);
}

}  // namespace

// Starts from the defaults in RunOptions; an option given twice keeps its last value.
RunOptions parseRunOptions(const std::vector<std::string>& args) {
  RunOptions o;
  o.buildList = defaultBuildList();
  // buildIndex is 0 by default, so the number alone cannot tell `--build-index 0` from no option
  // at all.
  bool sawBuildIndex = false;
  // The window options in the order given. They are judged after the loop because --window may
  // come later than they do; the error names the first.
  std::vector<std::string> windowOnly;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Moves the loop's own index on, so the value is not read as the next option; call it once per
    // option. The next word is taken whatever it looks like: `--scene --frames` asks for a scene
    // called "--frames".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(flag + ": expected a value");
      return args[++i];
    };
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--window") {
      o.window = true;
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
      if (*o.frames < 0) throw UsageError("--frames: expected 0 or more");
    } else if (flag == "--dt") {
      o.dt = parseNumber<float>(flag, value());
      // from_chars also reads "nan", which fails every comparison; asking for "not inside the
      // range" refuses it, where "below or above" would let it through. args[i] is the value by
      // now, since value() moved i.
      if (!(*o.dt >= RunOptions::kMinimumDt && *o.dt <= RunOptions::kMaximumDt))
        throw UsageError("--dt: expected " + std::string(kDtRange) + " seconds, found \"" + args[i] + "\"");
    } else if (flag == "--seed") {
      // Read as unsigned, so "-1" is an error and does not wrap to a large seed.
      o.seed = parseNumber<std::uint32_t>(flag, value());
    } else if (flag == "--input") {
      o.input = value();
    } else if (flag == "--settings") {
      o.settings = value();
    } else if (flag == "--settings-from") {
      o.settingsFrom = value();
    } else if (flag == "--screen") {
      parseSize(flag, value(), o.screenWidth, o.screenHeight);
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
    } else if (flag == "--ad-config-url") {
      o.adConfigUrl = value();
      if (!o.adConfigUrl->starts_with("http://") && !o.adConfigUrl->starts_with("https://"))
        throw UsageError("--ad-config-url: expected an http:// or https:// URL, found \"" + *o.adConfigUrl + "\"");
    } else if (flag == "--narrate") {
      o.narrate = true;
    } else if (flag == "--screenshot") {
      o.screenshot = value();
      windowOnly.push_back(flag);
    } else if (flag == "--record") {
      o.record = value();
      windowOnly.push_back(flag);
    } else if (flag == "--window-size") {
      parseSize(flag, value(), o.windowWidth, o.windowHeight);
      windowOnly.push_back(flag);
    } else if (flag == "--watch") {
      o.watch = true;
      windowOnly.push_back(flag);
    } else if (flag == "--bench") {
      o.bench = true;
      windowOnly.push_back(flag);
    } else {
      throw UsageError("unknown argument \"" + flag + "\"");
    }
  }
  if (o.scene && sawBuildIndex) throw UsageError("give --scene or --build-index, not both");
  if (o.headless && o.window) throw UsageError("give --headless or --window, not both");
  if (!o.headless && !o.window) throw UsageError("`zuro run` needs --headless or --window");
  if (o.headless && !windowOnly.empty()) throw UsageError(windowOnly.front() + " needs --window");
  if (o.narrate && !o.headless) throw UsageError("--narrate needs --headless");
  // Compares files and not spellings: for an existing file, "s.json" and "./s.json" are caught as
  // the same.
  if (o.settings && o.settingsFrom && sameFile(*o.settings, *o.settingsFrom))
    throw UsageError("--settings-from is only read: it cannot be the --settings file the run writes to");
  if (o.record && o.input) throw UsageError("--record writes what the player does: it cannot go with --input");
  if (o.bench && (o.input || o.record))
    throw UsageError("--bench measures drawing alone: it goes without --input and --record");
  return o;
}

// With --window already in the list, a --headless from the user ends in the "not both" error, and
// the window-only options pass.
RunOptions parseGameOptions(const std::vector<std::string>& args) {
  std::vector<std::string> run{"--window"};
  run.insert(run.end(), args.begin(), args.end());
  RunOptions o = parseRunOptions(run);
  o.game = true;
  return o;
}
