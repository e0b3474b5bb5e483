/*
 * Reads the arguments as pairs of flag and value, then prints the requested events to standard
 * output. Bad arguments leave as a UsageError, while a failed read is reported on standard error.
 */
#include "app/AnalyticsCommand.h"

#include <cstdio>
#include <stdexcept>

#include "ads/dev/QueuedAnalytics.h"
#include "app/RunOptions.h"

int runAnalytics(const std::vector<std::string>& args) {
  int tail = 20;
  std::string file = ads::QueuedAnalytics::defaultQueuePath();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (i + 1 >= args.size()) throw UsageError(flag + ": expected a value");
    const std::string& value = args[++i];
    if (flag == "--tail") {
      std::size_t end = 0;
      try {
        tail = std::stoi(value, &end);
      } catch (const std::exception&) {
        end = 0;
      }
      // std::stoi stops at the first character it cannot use, so "12x" gives end 2 against a size
      // of 3 and is refused. A failed parse leaves end at 0, which equals the size of an empty
      // value, hence the separate test.
      if (end != value.size() || value.empty() || tail < 1)
        throw UsageError("--tail: expected a whole number of at least 1, found \"" + value + "\"");
    } else if (flag == "--file") {
      file = value;
    } else {
      throw UsageError("unknown argument \"" + flag + "\"");
    }
  }
  try {
    for (const ads::QueuedEvent& event : ads::QueuedAnalytics::lastEvents(file, tail))
      std::printf("%lld %s %s %s\n", static_cast<long long>(event.id), event.sent ? "sent" : "unsent",
                  event.name.c_str(), event.payload.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zuro analytics: %s\n", e.what());
    return 1;
  }
  return 0;
}
