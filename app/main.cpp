// zuro: the game application. With no arguments it opens the window on build
// index 0; `zuro run --headless ...` is the scripted runner, `zuro run --window
// ...` the same in a window; `zuro describe [TYPE]` prints the component reference;
// `zuro serve-ad-config` serves the ad configuration; `zuro analytics` shows the analytics queue.
#include <cstdio>
#include <string>
#include <vector>

#include "app/AnalyticsCommand.h"
#include "app/DescribeCommand.h"
#include "app/HeadlessRunner.h"
#include "app/RunOptions.h"
#include "app/VazazCommand.h"
#include "app/ServeAdConfigCommand.h"
#include "app/WindowRunner.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
      std::fputs(kUsage, stdout);
      std::fputs(kVazazUsage, stdout);
      return 0;
    }
    if (args.empty() || args[0].starts_with("--")) return runWindow(parseGameOptions(args));
    if (args[0] == "serve-ad-config") return runServeAdConfig(std::vector<std::string>(args.begin() + 1, args.end()));
    if (args[0] == "analytics") return runAnalytics(std::vector<std::string>(args.begin() + 1, args.end()));
    if (args[0] == "describe") return runDescribe(std::vector<std::string>(args.begin() + 1, args.end()));
    if (args[0] == "vazaz") return runVazaz(std::vector<std::string>(args.begin() + 1, args.end()));
    if (args[0] != "run") throw UsageError("unknown command \"" + args[0] + "\"");
    const RunOptions options = parseRunOptions(std::vector<std::string>(args.begin() + 1, args.end()));
    return options.headless ? runHeadless(options) : runWindow(options);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "zuro: %s\n%s%s", e.what(), kUsage, kVazazUsage);
    return 2;
  }
}
