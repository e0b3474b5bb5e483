/*
 * Checks the arguments, starts the ad configuration service and then sleeps until a stop signal
 * arrives. The service answers on its own threads, so this one only waits. Bad arguments leave as
 * a UsageError; a wrong folder or a failed start returns 2.
 */
#include "app/ServeAdConfigCommand.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "ads/dev/AdConfigService.h"
#include "app/RunOptions.h"

int runServeAdConfig(const std::vector<std::string>& args) {
  int port = 8787;
  std::string folder = defaultContentDir() + "/adconfig";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (i + 1 >= args.size()) throw UsageError(flag + ": expected a value");
    const std::string& value = args[++i];
    if (flag == "--port") {
      std::size_t end = 0;
      try {
        port = std::stoi(value, &end);
      } catch (const std::exception&) {
        // stoi throws when there is no number or it overflows; zero then fails the length test
        // below, as "80x" does with 2 of 3 characters read.
        end = 0;
      }
      if (end != value.size() || value.empty() || port < 0 || port > 65535)
        throw UsageError("--port: expected a port from 0 to 65535, found \"" + value + "\"");
    } else if (flag == "--dir") {
      folder = value;
    } else {
      throw UsageError("unknown argument \"" + flag + "\"");
    }
  }
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "zuro serve-ad-config: %s is not a folder\n", folder.c_str());
    return 2;
  }
  // The service's threads start with these signals blocked, so that this thread takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // sigwait needs the signals blocked; otherwise their default action would end the process before
  // service.stop().
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    ads::AdConfigService service(folder, port);
    std::printf("serving ad configuration on %s\n", service.url().c_str());
    // Output to a pipe is buffered, and a program waiting for this line would not get it.
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zuro serve-ad-config: %s\n", e.what());
    return 2;
  }
  return 0;
}
