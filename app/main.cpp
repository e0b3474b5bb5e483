// zuro: the game application. With no arguments it opens the window on build
// index 0; `zuro run --headless ...` is the scripted runner.
#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/RunOptions.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.empty()) {
      // The window comes with the desktop layer; until then the start-up scene runs headless.
      std::puts("[info] no window in this build yet: running the headless demo");
      RunOptions demo = parseRunOptions({"--headless", "--frames", "60", "--input", std::string(ZURO_CONTENT_DIR) + "/demo.input"});
      return runHeadless(demo);
    }
    if (args[0] == "--help" || args[0] == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (args[0] != "run") throw UsageError("unknown command \"" + args[0] + "\"");
    const RunOptions options = parseRunOptions(std::vector<std::string>(args.begin() + 1, args.end()));
    if (!options.headless) throw UsageError("`zuro run` needs --headless (the window comes with the desktop layer)");
    return runHeadless(options);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "zuro: %s\n%s", e.what(), kUsage);
    return 2;
  }
}
